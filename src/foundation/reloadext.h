// reloadext.h - on top of tree documents: numeric name-id tables, key/value
// child pairs, bit and word arrays packed into string values, node paths, a
// tree comparison that logs every difference, and the XML export
#pragma once
#include <cstdint>
#include <string>

#include "foundation/boundedarray.h"
#include "foundation/reload.h"

struct File;

// One entry of a loader's name-id table; build entries with name_id so the
// hash is computed by the compiler.
struct NodeNameId {
    int id;         // from 1 up
    uint32_t hash;  // NameHashFunction(name)
    const char* name;
};
constexpr NodeNameId name_id(int id, const char* name) { return {id, NameHashFunction(name), name}; }

// What every caller passes to RegisterNameIndexTable.
constexpr int kNameTableBitsBytes = 8;
constexpr int kNameTableSetId = 0x0B3A7DB2;
constexpr int kNameTableSpare = 113;

// ---- Name-id tables --------------------------------------------------------

// Gives the document's string indexes of the table's names their ids,
// entering missing names in the string table. table_number must be below
// 8 * bits_bytes. A second registration of a table changes nothing.
void RegisterNameIndexTable(ReloadDocument* doc, const NodeNameId* table, int table_size, int table_number,
                            int bits_bytes, int set_id, int spare);
template <int N>
void RegisterNameIndexTable(ReloadDocument* doc, const NodeNameId (&table)[N], int table_number) {
    RegisterNameIndexTable(doc, table, N, table_number, kNameTableBitsBytes, kNameTableSetId, kNameTableSpare);
}
// The first child whose name has the id; null when none.
ReloadNode* FindChildById(ReloadNode* node, int id);

// ---- Key/value pairs -------------------------------------------------------

// Under parent, the key_name child with the integer key holds one value_name
// child with the value. Returns the value child.
ReloadNode* SetKeyValueNode(ReloadNode* parent, const char* key_name, int64_t key, int64_t value,
                            const char* value_name);
ReloadNode* GetKeyValueNode(ReloadNode* parent, const char* key_name, int64_t key, const char* value_name);
int64_t GetKeyValueInt(ReloadNode* parent, const char* key_name, int64_t key, int64_t default_value,
                       const char* value_name);

// ---- Packed arrays in string values ----------------------------------------

// Bit n is bit n mod 8 of byte n / 8; the string grows as needed.
void SetNodeBit(ReloadNode* node, int n, bool on);
int GetNodeBit(ReloadNode* node, int n);  // -1 set, else 0
// Elements 0..n (n + 1 of them) from the little-endian words of the string;
// words past its end give 0. The array grows to n when shorter.
void GetNodeWords(ReloadNode* node, IntArray& array, int n);
// The node becomes a string of the 2n bytes of elements 0..n - 1.
void SetNodeWords(ReloadNode* node, const IntArray& array, int n);

// ---- Paths -----------------------------------------------------------------

// "/root/a/b"
std::string GetNodePath(ReloadNode* node);
// Segments "/" + name, optionally "[" + integer + "]": the first child of that
// name whose integer value is the index.
ReloadNode* FindNodeByPath(ReloadNode* node, const std::string& path);
ReloadNode* FindDocNodeByPath(ReloadDocument* doc, const std::string& path);

// ---- Comparison ------------------------------------------------------------

// 1 when the trees differ (every difference logged), 0 when the same. Not
// strict compares values as text.
int CompareNodeTrees(ReloadNode* a, ReloadNode* b, bool strict);

// ---- XML export ------------------------------------------------------------

// XMLValueMode results
constexpr int XML_PLAIN = 0;
constexpr int XML_WHITESPACE = 1;  // wrapped in <r:ws>
constexpr int XML_BASE64 = 2;

void SerializeXML(ReloadDocument* doc, File* file, bool ambiguity);
void SerializeXMLNode(ReloadNode* node, File* file, bool ambiguity, int depth);
int XMLValueMode(ReloadNode* node, bool ambiguity);
bool XMLValueIsAmbiguous(ReloadNode* node);
std::string XMLEscape(const std::string& text);
std::string XMLBase64Value(ReloadNode* node);
