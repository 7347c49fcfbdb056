// shapeslicecommands.h - the script commands that make rectangle, text,
// grid and ellipse slices under the script layer and read and change what
// is their own: a rectangle's box style, colours, border, translucency and
// fuzziness; a text's string, colours, outline and wrapping; a grid's rows,
// columns and lines; an ellipse's colours
#pragma once

// Puts the family's commands into the command table.
void register_shape_slice_commands();
