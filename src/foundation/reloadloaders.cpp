// reloadloaders.cpp
#include "foundation/reloadloaders.h"

#include "foundation/debuglog.h"
#include "foundation/reload.h"
#include "foundation/reloadnodes.h"

// Serves the tree loaders with two helpers: one looks up a node's name_index in its document's
// id_map, giving 0 when the index lies outside the map, the other logs a child by name and place.
int reload_node_id(const ReloadNode* node) {
    if (!node || !node->doc) return 0;
    const ReloadDocument* doc = node->doc;
    if (!doc->id_map || node->name_index < 0 || node->name_index >= doc->id_map_capacity) return 0;
    return doc->id_map[node->name_index];
}

void log_unexpected_node(const char* module, int line, const char* routine, const std::string& level,
                         ReloadNode* child) {
    debug(std::string(module) + ":" + std::to_string(line) + ", in " + routine + ": unexpected node " + level +
          GetNodeName(child));
}
