// reloadloaders.h - what the loaders of tree documents share: the id a
// node's name has under the document's registered name-id tables, and the
// line they log for a child they do not expect
#pragma once
#include <string>

struct ReloadNode;

// The id of the node's name (RegisterNameIndexTable); 0 when it has none or
// the node is null. Loaders switch on it.
int reload_node_id(const ReloadNode* node);

// Logs module + ":" + line + ", in " + routine + ": unexpected node " +
// level + the child's name. The level names where the child was met, for
// example "parent:/" or "_ch1://".
void log_unexpected_node(const char* module, int line, const char* routine, const std::string& level,
                         ReloadNode* child);
