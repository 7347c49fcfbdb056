// reloadext.cpp
#include "foundation/reloadext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/base64.h"
#include "foundation/debuglog.h"
#include "foundation/filelayer.h"
#include "foundation/reloadnodes.h"
#include "foundation/textutil.h"

namespace {

std::string str(int64_t n) { return std::to_string(n); }

}  // namespace

// ---- Name-id tables --------------------------------------------------------

void RegisterNameIndexTable(ReloadDocument* doc, const NodeNameId* table, int table_size, int table_number,
                            int bits_bytes, int set_id, int spare) {
    if (!doc || !table || table_size < 0) return;
    // The tables of one set share a single id map. A new set id, or a document without a map,
    // drops the old map together with the record of registered tables, so ids from two sets never
    // mix.
    if (set_id != doc->name_table_set || !doc->id_map) {
        DocFree(doc->id_map, doc);
        DocFree(doc->table_bits, doc);
        // Room for the names already in the string table plus spare more: 40 names and a spare of
        // 20 give 60 entries. Names interned past that make reserve_id_map grow the map in the
        // loop below.
        const int capacity = doc->string_count + std::max(spare, 0);
        doc->id_map = static_cast<int16_t*>(DocAlloc(sizeof(int16_t) * static_cast<size_t>(capacity), doc));
        doc->table_bits = static_cast<uint8_t*>(DocAlloc(static_cast<size_t>(std::max(bits_bytes, 0)), doc));
        doc->id_map_capacity = doc->id_map ? capacity : 0;
        doc->table_bits_size = doc->table_bits ? bits_bytes : 0;
        doc->name_table_set = set_id;
        if (!doc->id_map || !doc->table_bits) {
            debug("RegisterNameIndexTable: out of memory");
            return;
        }
    }
    // Table numbers are bit positions, so a 4-byte table set takes numbers 0 to 31.
    if (table_number < 0 || table_number >= 8 * doc->table_bits_size) {
        debug("RegisterNameIndexTable: table number " + str(table_number) + " does not fit the " +
              str(doc->table_bits_size) + "-byte table set");
        return;
    }
    // Table 10, for instance, is bit 2 of byte 1.
    uint8_t& bits = doc->table_bits[table_number / 8];
    const uint8_t bit = static_cast<uint8_t>(1u << (table_number % 8));
    // A table already entered for this set costs a single bit test, so registering it again before
    // each use is cheap and changes nothing.
    if (bits & bit) return;
    bits |= bit;
    for (int i = 0; i < table_size; ++i) {
        const NodeNameId& e = table[i];
        // The precomputed hash saves hashing the name again. A name the document lacks is interned
        // here, so nodes given that name later share the index and are found by id too.
        const ReloadNameHashEntry* found = name_hash_find_hashed(doc->name_hash, e.name, e.hash);
        const int index = found ? found->value : InternString(e.name, doc);
        // The order matters: InternString may return an index past the map's end, and growing may
        // move the map, so reserve_id_map has to run before id_map is read. A name that got no
        // index (-1) is skipped and stays without an id.
        if (index >= 0 && reserve_id_map(doc, index)) doc->id_map[index] = static_cast<int16_t>(e.id);
    }
}

// Finds the first child, in list order, whose name carries id in the current set. Ids must be
// positive because 0 in the map means that a name has none, and without a registered table there
// is no map and the result is null.
ReloadNode* FindChildById(ReloadNode* node, int id) {
    if (!node || id <= 0) return nullptr;
    // The result can be ignored: when a child cannot be read, those read before it stay attached
    // and are searched.
    LoadDeferredChildren(node);
    const ReloadDocument* doc = node->doc;
    if (!doc->id_map) return nullptr;
    // Both bounds are needed: name_index is -1 for a name that is not in the string table, and a
    // name interned after the map was sized can have an index past its end.
    for (ReloadNode* c = node->first_child; c; c = c->next_sibling)
        if (c->name_index >= 0 && c->name_index < doc->id_map_capacity && doc->id_map[c->name_index] == id)
            return c;
    return nullptr;
}

// ---- Key/value pairs -------------------------------------------------------

namespace {

// Many children may share key_name; the integer value of each tells them apart. With duplicate
// keys the first in list order wins.
ReloadNode* find_key(ReloadNode* parent, const char* key_name, int64_t key) {
    for (ReloadNode* c = FirstChildNode(parent, key_name); c; c = NextSiblingNode(c, key_name))
        if (GetNodeInt(c) == key) return c;
    return nullptr;
}

}  // namespace

// Stores a pair as two levels: a key_name child holding key, with a value_name child holding value
// below it. An existing key node keeps its place but loses all its children, so other values
// stored under the same key go as well; a new key goes to the end. Returns the value node.
ReloadNode* SetKeyValueNode(ReloadNode* parent, const char* key_name, int64_t key, int64_t value,
                            const char* value_name) {
    if (!parent) {
        debug("SetKeyValueNode: NULL node ptr");
        return nullptr;
    }
    ReloadNode* k = find_key(parent, key_name, key);
    if (k)
        FreeChildren(k);
    else
        k = AppendChildInt(parent, key_name, key);
    return AppendChildInt(k, value_name, value);
}

ReloadNode* GetKeyValueNode(ReloadNode* parent, const char* key_name, int64_t key, const char* value_name) {
    if (!parent) {
        debug("GetKeyValueNode: NULL node ptr");
        return nullptr;
    }
    ReloadNode* k = find_key(parent, key_name, key);
    // An absent key is an ordinary outcome and is not logged, unlike a key node that lacks its
    // value child.
    if (!k) return nullptr;
    ReloadNode* v = FindChildByName(k, value_name);
    // Null names are replaced by empty text because a std::string cannot be joined with a null
    // pointer.
    if (!v)
        debug("GetKeyValueNode(" + GetNodeName(parent) + ", " + (key_name ? key_name : "") + ", " + str(key) +
              "): no '" + (value_name ? value_name : "") + "' child!");
    return v;
}

// The default covers a null parent, an absent key and a key without a value_name child alike.
int64_t GetKeyValueInt(ReloadNode* parent, const char* key_name, int64_t key, int64_t default_value,
                       const char* value_name) {
    ReloadNode* v = GetKeyValueNode(parent, key_name, key, value_name);
    return v ? GetNodeInt(v) : default_value;
}

// ---- Packed arrays in string values ----------------------------------------

void SetNodeBit(ReloadNode* node, int n, bool on) {
    if (!node || node->kind != RELOAD_STRING || n < 0) return;
    const int byte = n / 8;
    // Resizing comes before the reference to the byte is taken, since it may move the value.
    // Clearing a bit past the end also lengthens the string.
    if (node->string_length < byte + 1 && !ResizeNodeString(node, byte + 1)) return;
    // Bits count from the low end of each byte: n = 10 is mask 4 in byte 1.
    const unsigned char mask = static_cast<unsigned char>(1u << (n % 8));
    unsigned char& b = reinterpret_cast<unsigned char&>(node->string_value[byte]);
    b = on ? (b | mask) : (b & ~mask);
}

// A set bit reads as -1, not 1, so callers should test against 0. Bits past the end of the string,
// and nodes of another kind, read as 0.
int GetNodeBit(ReloadNode* node, int n) {
    if (!node || node->kind != RELOAD_STRING || n < 0 || n / 8 >= node->string_length) return 0;
    const unsigned char b = static_cast<unsigned char>(node->string_value[n / 8]);
    return (b >> (n % 8)) & 1 ? -1 : 0;
}

// Here n is the last index, inclusive, while SetNodeWords takes a count: n = 3 reads words 0 to 3
// here but writes words 0 to 2 there.
void GetNodeWords(ReloadNode* node, IntArray& array, int n) {
    if (!node || node->kind != RELOAD_STRING || n < 0) return;
    // The array is grown when too short but never shrunk, and elements above n keep their old
    // values.
    if (array.ubound() < n) array.resize_upper(n);
    const auto* bytes = reinterpret_cast<const unsigned char*>(node->string_value);
    const int64_t length = node->string_length;
    for (int i = std::max(0, array.lbound()); i <= n; ++i) {
        // Computed in 64 bits so that doubling a large index cannot overflow.
        const int64_t at = 2 * int64_t(i);
        int32_t word = 0;
        // Words are unsigned and low byte first; a lone last byte counts as the low half and
        // anything beyond the end is 0. The bytes 52, 18, 5 give 4660, 5, 0.
        if (at + 1 < length)
            word = bytes[at] | (bytes[at + 1] << 8);
        else if (at < length)
            word = bytes[at];
        array[i] = word;
    }
}

// Writes elements 0 to n - 1 as two bytes each, low byte first, so 4660 becomes 52, 18. Bits above
// the low 16 are lost.
void SetNodeWords(ReloadNode* node, const IntArray& array, int n) {
    if (!node) return;
    if (n < 0) n = 0;
    std::vector<char> bytes(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Indexes outside the array's bounds are written as 0, so the value has 2 * n bytes
        // whatever the array holds.
        const int32_t v = i >= array.lbound() && i <= array.ubound() ? array[i] : 0;
        bytes[2 * size_t(i)] = static_cast<char>(v & 0xFF);
        bytes[2 * size_t(i) + 1] = static_cast<char>((v / 256) & 0xFF);
    }
    SetNodeBytes(node, bytes.data(), 2 * n);
}

// ---- Paths -----------------------------------------------------------------

std::string GetNodePath(ReloadNode* node) {
    std::vector<const char*> names;
    // Collected from the node up to the root and joined in reverse. The root's own name comes
    // first, whereas FindNodeByPath starts with the children of its node, so a path from here
    // cannot be passed back to it with the root. Siblings of the same name get the same path.
    for (; node; node = node->parent) names.push_back(node->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += std::string("/") + *it;
    return path;
}

namespace {

// The integer of an index written in its plain decimal form.
bool plain_integer(const std::string& text, int64_t* out) {
    // Parsing alone would accept "007" or "-0"; turning the number back into text and comparing
    // rejects them.
    auto r = std::from_chars(text.data(), text.data() + text.size(), *out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::to_string(*out) == text;
}

}  // namespace

// Walks down one level for each "/name" or "/name[number]" segment, starting at the children of
// node, whose own name is not part of the path. Null means either no match or a malformed path;
// the latter is also logged.
ReloadNode* FindNodeByPath(ReloadNode* node, const std::string& path) {
    if (!node || path.empty()) return nullptr;
    size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] != '/') {
            debug("malformed path segment " + path.substr(pos));
            return nullptr;
        }
        // pos rests on a slash at the start of each round and the segment runs up to the next
        // slash or the end. A trailing slash therefore yields one more segment, with an empty
        // name.
        size_t next = path.find('/', pos + 1);
        if (next == std::string::npos) next = path.size();
        const std::string segment = path.substr(pos + 1, next - pos - 1);
        const size_t bracket = segment.find('[');
        if (bracket == std::string::npos) {
            node = FindChildByName(node, segment.c_str());
        } else {
            int64_t index = 0;
            // The test for the closing bracket must come first: for "item[" the length computed
            // after it would wrap around below zero. For "item[7]" it is 7 - 4 - 2 = 1 character.
            if (segment.back() != ']' ||
                !plain_integer(segment.substr(bracket + 1, segment.size() - bracket - 2), &index)) {
                debug("malformed path index " + segment);
                return nullptr;
            }
            const std::string name = segment.substr(0, bracket);
            // The number is matched against the integer value of the children, not their position,
            // so "/item[7]" is the first item holding 7. This is how key nodes made by
            // SetKeyValueNode can be addressed.
            ReloadNode* c = FirstChildNode(node, name.c_str());
            while (c && GetNodeInt(c) != index) c = NextSiblingNode(c, name.c_str());
            node = c;
        }
        if (!node) return nullptr;
        pos = next;
    }
    return node;
}

ReloadNode* FindDocNodeByPath(ReloadDocument* doc, const std::string& path) {
    return FindNodeByPath(GetRootNode(doc), path);
}

// ---- Comparison ------------------------------------------------------------

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// 1 when the values differ (logged); strict comparison sees equal kinds.
int compare_values(ReloadNode* a, ReloadNode* b, bool strict) {
    const std::string path = GetNodePath(a);
    if (strict && a->kind == RELOAD_NULL) return 0;
    if (strict && a->kind == RELOAD_INT) {
        if (a->int_value == b->int_value) return 0;
        debug("Value of node " + path + " differ! " + str(a->int_value) + " vs " + str(b->int_value));
        return 1;
    }
    if (strict && a->kind == RELOAD_FLOAT) {
        const double fa = a->float_value, fb = b->float_value;
        // NaN is unequal even to itself; without the second test a tree holding one would differ
        // from its own copy.
        if (fa == fb || (std::isnan(fa) && std::isnan(fb))) return 0;
        debug("Value of node " + path + " differ! " + GetNodeString(a) + " vs " + GetNodeString(b));
        return 1;
    }
    // Strings, and every kind when not strict, compare as text.
    const std::string ta = GetNodeString(a), tb = GetNodeString(b);
    // When not strict, nodes of different kinds are equal if GetNodeString gives the same text for
    // both.
    if (ta == tb) return 0;
    debug("Value of node " + path + " differ! " + quoted(ta) + " vs " + quoted(tb));
    return 1;
}

// One pair without its children, out of line so the recursion's frames stay
// small. False when the children are not to be compared.
[[gnu::noinline]] bool compare_pair(ReloadNode* a, ReloadNode* b, bool strict, int* differ) {
    // Two null nodes count as equal; one null node against a real one is a difference.
    if (!a || !b) {
        if (a != b) {
            debug("CompareNodeTrees: " + GetNodePath(a ? a : b) + " is compared with a null node");
            *differ = 1;
        }
        return false;
    }
    if (std::strcmp(a->name, b->name) != 0) {
        debug("Names of nodes differ! '" + GetNodePath(a) + "' vs '" + GetNodePath(b) + "'");
        *differ = 1;
        return false;
    }
    // With different kinds the values are not compared, because compare_values picks the union
    // member by the kind of a and would misread b. The children are still compared.
    if (strict && a->kind != b->kind) {
        debug("Types of node " + GetNodePath(a) + " differ! " + str(a->kind) + " vs " + str(b->kind));
        *differ = 1;
    } else {
        *differ |= compare_values(a, b, strict);
    }
    const int ca = CountChildren(a), cb = CountChildren(b);
    // Children are paired by position, so after a missing one the rest would be matched with the
    // wrong partners; the count is reported instead.
    if (ca != cb) {
        debug("Number of children on node " + GetNodePath(a) + " differ! " + str(ca) + " vs " + str(cb));
        *differ = 1;
        return false;
    }
    return true;
}

}  // namespace

// Returns 1 when anything differs, else 0, and carries on after a difference so that one run logs
// those in other branches too. Order counts: the same children in another order are reported as
// different.
int CompareNodeTrees(ReloadNode* a, ReloadNode* b, bool strict) {
    int differ = 0;
    if (!compare_pair(a, b, strict, &differ)) return differ;
    for (ReloadNode *x = a->first_child, *y = b->first_child; x && y; x = x->next_sibling, y = y->next_sibling)
        differ |= CompareNodeTrees(x, y, strict);
    return differ;
}

// ---- XML export ------------------------------------------------------------

namespace {

const char kNamespace[] = "urn:torvanel:reload";
// Output is gathered up to this many bytes before it is written; a single long piece may take the
// buffer past it.
constexpr size_t kXmlFlushAt = 65536;

// Text waiting for file. Whoever creates one must call xml_flush at the end, or the last part is
// never written.
struct XmlOut {
    File* file;
    std::string text;
};

void xml_flush(XmlOut& out) {
    if (!out.text.empty()) file_write(out.file, out.text.data(), static_cast<int64_t>(out.text.size()));
    out.text.clear();
}

void xml_put(XmlOut& out, const std::string& s) {
    out.text += s;
    if (out.text.size() >= kXmlFlushAt) xml_flush(out);
}

// Attribute values also escape the double quote that ends them.
std::string xml_attribute(const std::string& text) {
    std::string out;
    for (char c : XMLEscape(text)) {
        if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string xml_tag(const ReloadNode* node) { return node->name[0] ? node->name : "r:_"; }

// Writes the start of node's element and its value; true when children and
// the closing tag follow. Out of line so the recursion's frames stay small.
[[gnu::noinline]] bool xml_open(XmlOut& out, ReloadNode* node, bool ambiguity, int depth) {
    const int mode = XMLValueMode(node, ambiguity);
    const std::string tag = xml_tag(node);
    const bool has_value = node->kind != RELOAD_NULL;
    const bool has_children = node->child_count > 0;
    xml_put(out, std::string(static_cast<size_t>(depth), '\t'));
    if (!has_value && !has_children) {
        xml_put(out, "<" + tag + " />\r\n");
        return false;
    }
    std::string open = "<" + tag;
    // Children named "@x" become the attribute x of this element. xml_node leaves them out of its
    // walk over the child elements, so the two tests have to stay in step.
    for (ReloadNode* c = node->first_child; c; c = c->next_sibling)
        if (c->name[0] == '@') open += std::string(" ") + (c->name + 1) + "=\"" + xml_attribute(GetNodeString(c)) + "\"";
    // Declared once, on the outermost element. A fragment written by SerializeXMLNode with a depth
    // above 0 has no declaration, so the text around it must bind the r prefix.
    if (depth == 0) open += std::string(" xmlns:r=\"") + kNamespace + "\"";
    if (mode == XML_BASE64) open += " r:encoding=\"base64\"";
    xml_put(out, open + ">");
    if (has_value) {
        if (mode == XML_WHITESPACE)
            xml_put(out, "<r:ws>" + XMLEscape(GetNodeString(node)) + "</r:ws>");
        else if (mode == XML_BASE64)
            xml_put(out, XMLBase64Value(node));
        else
            xml_put(out, XMLEscape(GetNodeString(node)));
        // Attribute children count here as well, so an element with nothing but attributes and a
        // value still closes on a new line. xml_close indents by the same child_count test.
        if (has_children) xml_put(out, "\r\n");
    } else {
        // Without a value there must be children, since a node with neither was finished above.
        xml_put(out, "\r\n");
    }
    return true;
}

[[gnu::noinline]] void xml_close(XmlOut& out, ReloadNode* node, int depth) {
    if (node->child_count > 0) xml_put(out, std::string(static_cast<size_t>(depth), '\t'));
    xml_put(out, "</" + xml_tag(node) + ">\r\n");
}

void xml_node(XmlOut& out, ReloadNode* node, bool ambiguity, int depth) {
    if (!node) return;
    // Must precede xml_open, which reads first_child and child_count directly to write the
    // attributes and to choose the short form.
    LoadDeferredChildren(node);
    // A negative depth would turn into a huge tab count when converted to size_t.
    if (depth < 0) depth = 0;
    if (!xml_open(out, node, ambiguity, depth)) return;
    for (ReloadNode* c = node->first_child; c; c = c->next_sibling)
        if (c->name[0] != '@') xml_node(out, c, ambiguity, depth + 1);
    xml_close(out, node, depth);
}

bool is_xml_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void SerializeXML(ReloadDocument* doc, File* file, bool ambiguity) {
    if (!doc || !file) return;
    // Bytes from 128 up are written unchanged, which is why the declaration names a single-byte
    // encoding. A document without a root yields just this line.
    XmlOut out{file, "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\r\n"};
    xml_node(out, doc->root, ambiguity, 0);
    xml_flush(out);
}

void SerializeXMLNode(ReloadNode* node, File* file, bool ambiguity, int depth) {
    if (!node || !file) return;
    XmlOut out{file, ""};
    xml_node(out, node, ambiguity, depth);
    xml_flush(out);
}

// The tests run from the strongest need to the weakest: control characters cannot appear in XML
// 1.0 at all and force base64, then blanks at either end that a reader might trim, then, on
// request, text that could be taken for another kind. Nodes that are not strings are plain.
int XMLValueMode(ReloadNode* node, bool ambiguity) {
    if (!node || node->kind != RELOAD_STRING) return XML_PLAIN;
    const auto* bytes = reinterpret_cast<const unsigned char*>(node->string_value);
    const int length = node->string_length;
    for (int i = 0; i < length; ++i)
        if (bytes[i] < 32 && bytes[i] != 9 && bytes[i] != 10 && bytes[i] != 13) return XML_BASE64;
    if (length > 0 && (is_xml_blank(bytes[0]) || is_xml_blank(bytes[length - 1]))) return XML_WHITESPACE;
    // An empty string is marked too, as its element would otherwise have no content to show that
    // it holds a string.
    if (ambiguity && (length == 0 || XMLValueIsAmbiguous(node))) return XML_WHITESPACE;
    return XML_PLAIN;
}

bool XMLValueIsAmbiguous(ReloadNode* node) {
    const std::string text = GetNodeString(node);
    if (is_integer_text(text)) return true;
    // A number that runs to the end of the text changes when a digit is
    // appended; one followed by anything else does not.
    const std::string more = text + "1";
    // "12.5" is ambiguous because "12.51" reads as another number; "12.5kg" is not, because
    // "12.5kg1" still reads as 12.5.
    const double f = text_leading_number(text.data(), text.size());
    return f != 0.0 && text_leading_number(more.data(), more.size()) != f;
}

// Covers element content only; double quotes pass through and are handled by xml_attribute.
std::string XMLEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

std::string XMLBase64Value(ReloadNode* node) {
    if (!node || node->kind != RELOAD_STRING) return "";
    std::unique_ptr<char[]> text;
    // Encodes the raw bytes by their stored length, so 0 bytes inside the value survive. The
    // result needs no escaping, as base64 uses neither "&" nor "<".
    const size_t n = base64_encode(node->string_value, static_cast<size_t>(node->string_length), text);
    if (!text) {
        debug("XML serialization: base64 encoding failure!");
        return "";
    }
    return std::string(text.get(), n);
}
