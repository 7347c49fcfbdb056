// scriptasm.h - compiled scripts written from a compact text form, for tests
//
// A source is header lines, then one expression: the root node.
//
//   # a comment runs to the end of the line
//   vars 2          variable count (default: the highest local named + 1)
//   args 1          argument count (default: the variable count)
//   format 0        0: 16-bit code words, 1 or 2: 32-bit (default 1; a
//                   header below 8 bytes has no format field: 16-bit code)
//   header 4        the header length H in bytes (default 12); the fields
//                   that do not fit in H are left out, so 4 writes only H and
//                   the variable count, and 10 a 16-bit string-table field
//   headerfield 99  the value written in the header-length field (default: H)
//   strtable 999    the string-table byte offset written (default: where the
//                   string literals are, 0 when there are none)
//   size 300        pads the code with zero words to that many words
//   extra 1         appends that many zero bytes after the code
//
// Expressions:
//   12  -3          a number node
//   g5  l0          global 5, local 0
//   &g5  &l0        a variable's reference as a number: 5, and -1 for local 0
//   do(a, b)        flow nodes by name: do return if then else for while
//                   break continue exit exitreturn switch; flowN(...) any id
//   add(a, b)       math by the debugger's names: random exponent mod divide
//                   multiply subtract add xor or and equal !equal << >> <= >=
//                   setvar inc dec not && || ^^ abs sign sqrt, and == != < >
//                   for equal !equal << >>; mathN(...) any id
//   cmdN(...)       command N           callN(...)  a call of script N
//   kindK.N(...)    a node of any kind K with id N
//   "text"          a string literal: a number node holding the literal's word
//                   offset in the string table (32-bit code only)
//   name: expr      labels the node;   *name  as an argument is that node
//   [w w ...]       raw words placed where a node would be; a word may be *name
//
// Nodes are laid out depth first, each node before its arguments. In 16-bit
// code every word is written as its low 16 bits.
//
//   vars 1
//   do(if(<=(l0, 1), then(return(1)), else(return(multiply(l0, call7(subtract(l0, 1)))))))
#pragma once
#include <cstdint>
#include <string>

// The file's bytes; a mistake in the source fails the test and gives "".
std::string assemble_script(const std::string& source);

// Writes the assembled script to folder + id + extension; the path.
std::string write_script(const std::string& folder, int32_t id, const std::string& source,
                         const std::string& extension = ".vlz");
