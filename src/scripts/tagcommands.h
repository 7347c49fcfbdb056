// tagcommands.h - the script commands that read and write tags and one-time
// tags; every change is followed by what depends on tags
#pragma once

// Puts the family's commands into the command table.
void register_tag_commands();
