// scriptasm.cpp
#include "support/scriptasm.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace {

// Kind numbers, written out here so that a slip in the interpreter's own
// tables cannot hide in both.
constexpr int32_t kNumber = 1, kFlow = 2, kGlobal = 3, kLocal = 4, kMath = 5, kCommand = 6, kCall = 7;

// Ids without a name here, such as 1 or 8, can still be written as flowN.
const std::map<std::string, int32_t> kFlowNames = {
    {"do", 0},     {"return", 3},    {"if", 4},        {"then", 5},        {"else", 6},
    {"for", 7},    {"while", 10},    {"break", 11},    {"continue", 12},   {"exit", 13},
    {"exitreturn", 14}, {"switch", 15},
};
// Several spellings share an id: "<" and "<<" both give 12, "==" and "equal" both give 10.
const std::map<std::string, int32_t> kMathNames = {
    {"random", 0}, {"exponent", 1}, {"mod", 2},   {"divide", 3}, {"multiply", 4}, {"subtract", 5},
    {"add", 6},    {"xor", 7},      {"or", 8},    {"and", 9},    {"equal", 10},   {"!equal", 11},
    {"<<", 12},    {">>", 13},      {"<=", 14},   {">=", 15},    {"setvar", 16},  {"inc", 17},
    {"dec", 18},   {"not", 19},     {"&&", 20},   {"||", 21},    {"^^", 22},      {"abs", 23},
    {"sign", 24},  {"sqrt", 25},
    {"==", 10},    {"!=", 11},      {"<", 12},    {">", 13},
};

// One word of a raw node. When label is set, value is a placeholder 0 that assemble_script
// overwrites with the labelled node's offset.
struct Word {
    int32_t value = 0;
    std::string label;  // a reference to a labelled node, when not empty
};

// A parsed expression. The form decides which fields count: a tree uses kind, id and args, a
// reference target, a raw node words, and a literal text. A reference has no code of its own; it
// fills a slot in its parent.
struct Node {
    enum Form { tree, reference, raw, literal } form = tree;
    int32_t kind = 0, id = 0;
    std::vector<Node> args;
    std::string label;   // the label this node defines
    std::string target;  // reference: the label it names
    std::vector<Word> words;  // raw
    std::string text;    // literal
};

// A recursive-descent reader over src, where at is the next unread character. After a failure the
// methods still return partly filled nodes, so a result may be used only while error is empty.
struct Parser {
    std::string src;
    size_t at = 0;
    std::string error;
    // Starts at -1 so that the default variable count, this plus 1, is 0 when no local is read.
    int32_t highest_local = -1;

    void fail(const std::string& what) {
        // The first error is kept, since later ones tend to follow from it.
        if (error.empty()) error = what + " at character " + std::to_string(at);
    }
    void skip_space() {
        while (at < src.size()) {
            // isspace is undefined for negative values, hence the cast.
            if (std::isspace(static_cast<unsigned char>(src[at]))) {
                ++at;
            } else if (src[at] == '#') {
                while (at < src.size() && src[at] != '\n') ++at;
            } else {
                break;
            }
        }
    }
    // Characters such as & * ! < = - and . are not separators, so "&g0", "*name", "<=", "-3" and
    // "kind6.12" are each read as one word.
    static bool is_separator(char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == ',' || c == '[' ||
               c == ']' || c == ':' || c == '"' || c == '#';
    }
    char peek() {
        skip_space();
        return at < src.size() ? src[at] : '\0';
    }
    // Leading space and comments are consumed even when the character does not match.
    bool take(char c) {
        if (peek() != c) return false;
        ++at;
        return true;
    }
    // The result is empty at the end of the source or in front of a separator, which stays unread.
    std::string word() {
        skip_space();
        const size_t start = at;
        while (at < src.size() && !is_separator(src[at])) ++at;
        return src.substr(start, at - start);
    }
    static std::optional<int32_t> number(const std::string& w) {
        if (w.empty()) return std::nullopt;
        char* end = nullptr;
        const long long v = std::strtoll(w.c_str(), &end, 10);
        // The whole word must be a number, so "12a" is refused and can be tried as a name.
        if (*end != '\0' || !(std::isdigit(static_cast<unsigned char>(w.back())))) return std::nullopt;
        return static_cast<int32_t>(v);
    }
    // name + digits, as in cmd12: the digits.
    static std::optional<int32_t> suffix(const std::string& w, const std::string& prefix) {
        // Something must follow the prefix: "g5" gives 5, while a bare "g" is no global.
        if (w.size() <= prefix.size() || w.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
        return number(w.substr(prefix.size()));
    }

    // Called with the opening bracket already taken. Empty brackets give a node without words.
    Node raw_node() {
        Node n;
        n.form = Node::raw;
        while (error.empty() && !take(']')) {
            if (at >= src.size()) {
                fail("unclosed [");
                break;
            }
            std::string w = word();
            if (w.size() > 1 && w[0] == '*') {
                n.words.push_back({0, w.substr(1)});
            } else if (auto v = number(w)) {
                n.words.push_back({*v, ""});
            } else {
                // The error also ends the loop, which matters when a separator such as ( made the
                // word empty and nothing was consumed.
                fail("bad raw word '" + w + "'");
            }
        }
        return n;
    }

    Node expression() {
        Node n;
        if (take('[')) return raw_node();
        if (take('"')) {
            // The characters are copied directly, without skip_space, so spaces and # stay part of
            // the text. There are no escapes: the next quote ends it.
            n.form = Node::literal;
            while (at < src.size() && src[at] != '"') n.text += src[at++];
            if (!take('"')) fail("unclosed string");
            return n;
        }
        std::string w = word();
        if (w.empty()) {
            fail("expected an expression");
            return n;
        }
        // The colon is tested before the word gets any other meaning, so a label may look like a
        // number or a known name.
        if (take(':')) {
            Node labelled = expression();
            if (!labelled.label.empty()) fail("two labels on one node");
            labelled.label = w;
            return labelled;
        }
        // The label need not have been read yet; place notes the reference and it is resolved
        // after the whole layout.
        if (w.size() > 1 && w[0] == '*') {
            n.form = Node::reference;
            n.target = w.substr(1);
            return n;
        }
        if (auto v = number(w)) {
            n.kind = kNumber;
            n.id = *v;
            return n;
        }
        if (w.size() > 1 && w[0] == '&') {
            if (auto g = suffix(w.substr(1), "g")) return Node{Node::tree, kNumber, *g, {}, "", "", {}, ""};
            // Locals are numbered downwards from -1, apart from the globals: &l2 gives -3.
            if (auto l = suffix(w.substr(1), "l")) return Node{Node::tree, kNumber, -(*l + 1), {}, "", "", {}, ""};
        }
        if (auto g = suffix(w, "g")) return Node{Node::tree, kGlobal, *g, {}, "", "", {}, ""};
        if (auto l = suffix(w, "l")) {
            if (*l > highest_local) highest_local = *l;
            return Node{Node::tree, kLocal, *l, {}, "", "", {}, ""};
        }
        if (auto it = kFlowNames.find(w); it != kFlowNames.end()) {
            n.kind = kFlow;
            n.id = it->second;
        } else if (auto m = kMathNames.find(w); m != kMathNames.end()) {
            n.kind = kMath;
            n.id = m->second;
        } else if (auto f = suffix(w, "flow")) {
            n.kind = kFlow;
            n.id = *f;
        } else if (auto mm = suffix(w, "math")) {
            n.kind = kMath;
            n.id = *mm;
        } else if (auto c = suffix(w, "cmd")) {
            n.kind = kCommand;
            n.id = *c;
        } else if (auto s = suffix(w, "call")) {
            n.kind = kCall;
            n.id = *s;
        } else if (w.compare(0, 4, "kind") == 0 && w.find('.') != std::string::npos) {
            // For "kind6.12" the dot is at 5, so one character from position 4 gives kind 6 and
            // the rest gives id 12.
            auto k = number(w.substr(4, w.find('.') - 4));
            auto i = number(w.substr(w.find('.') + 1));
            if (!k || !i) fail("bad node '" + w + "'");
            n.kind = k.value_or(0);
            n.id = i.value_or(0);
        } else {
            fail("unknown name '" + w + "'");
            return n;
        }
        // The parentheses are required even without arguments, as in exit().
        if (!take('(')) {
            fail("expected ( after " + w);
            return n;
        }
        // An empty list is settled here because the loop below expects an expression first. For
        // the same reason a trailing comma is an error.
        if (take(')')) return n;
        while (error.empty()) {
            n.args.push_back(expression());
            if (take(')')) break;
            if (!take(',')) fail("expected , or )");
        }
        return n;
    }
};

// Turns the node tree into code words. Offsets are counted in words from the start of the code.
// Slots whose value is not known during the walk are listed as fixups, which assemble_script fills
// in afterwards.
struct Layout {
    std::vector<int32_t> code;
    std::map<std::string, int32_t> labels;
    std::vector<std::pair<size_t, std::string>> label_fixups;  // code index, label
    std::vector<std::pair<size_t, std::string>> literal_fixups;
    std::string error;

    // The offset of the node; references are filled in once every label is known.
    int32_t place(const Node& n, size_t slot_for_reference) {
        // The caller's slot is noted and nothing is added to the code. The returned 0 is not
        // stored.
        if (n.form == Node::reference) {
            label_fixups.push_back({slot_for_reference, n.target});
            return 0;
        }
        // Taken before anything is added, so a label stands for the node's first word.
        const int32_t p = static_cast<int32_t>(code.size());
        if (!n.label.empty()) {
            if (labels.count(n.label)) error = "label " + n.label + " defined twice";
            labels[n.label] = p;
        }
        switch (n.form) {
        case Node::raw:
            for (const Word& w : n.words) {
                // Noted before the push, while code.size() is still the index this word will get.
                if (!w.label.empty()) label_fixups.push_back({code.size(), w.label});
                code.push_back(w.value);
            }
            return p;
        case Node::literal:
            // Laid out like a number node: kind, id, argument count 0. The fixup points at the id,
            // which later receives the string's offset.
            code.push_back(kNumber);
            literal_fixups.push_back({code.size(), n.text});
            code.push_back(0);
            code.push_back(0);
            return p;
        default: break;
        }
        // A node is its kind, id and argument count, then one offset per argument. add(1, 2)
        // placed at 0 gives 5 6 2 5 8, then 1 1 0 at offset 5 and 1 2 0 at offset 8.
        code.push_back(n.kind);
        code.push_back(n.id);
        code.push_back(static_cast<int32_t>(n.args.size()));
        const size_t slots = code.size();
        // All slots are reserved before any argument is placed, which keeps them together. They
        // are addressed by index because code may be reallocated as it grows.
        code.resize(code.size() + n.args.size());
        for (size_t i = 0; i < n.args.size(); ++i) {
            const int32_t off = place(n.args[i], slots + i);
            if (n.args[i].form != Node::reference) code[slots + i] = off;
        }
        return p;
    }
};

void put16(std::string& out, int32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& out, int32_t v) {
    put16(out, v);
    put16(out, static_cast<int32_t>(static_cast<uint32_t>(v) >> 16));
}

}  // namespace

std::string assemble_script(const std::string& source) {
    Parser parser;
    parser.src = source;
    // Optional, so that a 0 given in the source differs from a field left out.
    std::optional<int32_t> vars, args, strtable, headerfield;
    int32_t format = 1, header = 12, size = 0, extra = 0;
    const std::map<std::string, std::optional<int32_t>*> optional_fields = {
        {"vars", &vars}, {"args", &args}, {"strtable", &strtable}, {"headerfield", &headerfield}};
    const std::map<std::string, int32_t*> fields = {
        {"format", &format}, {"header", &header}, {"size", &size}, {"extra", &extra}};
    for (;;) {
        // The first word that is no header field belongs to the root expression, so the position
        // is put back for the parser to read it again.
        const size_t mark = parser.at;
        const std::string w = parser.word();
        if (!optional_fields.count(w) && !fields.count(w)) {
            parser.at = mark;
            break;
        }
        const auto value = Parser::number(parser.word());
        if (!value) {
            ADD_FAILURE() << "script source: header field " << w << " needs a number";
            return "";
        }
        if (optional_fields.count(w)) *optional_fields.at(w) = value;
        else *fields.at(w) = *value;
    }
    Node root = parser.expression();
    // peek skips trailing space and comments, so those may follow the root.
    if (parser.error.empty() && parser.peek() != '\0') parser.fail("text after the root node");
    if (!parser.error.empty()) {
        ADD_FAILURE() << "script source: " << parser.error;
        return "";
    }

    Layout layout;
    layout.place(root, 0);
    // Padding comes before the string table is added, so the table begins after it. Code already
    // longer than size is not cut.
    if (layout.code.size() < static_cast<size_t>(size)) layout.code.resize(static_cast<size_t>(size));
    for (const auto& [slot, label] : layout.label_fixups) {
        if (!layout.labels.count(label)) {
            ADD_FAILURE() << "script source: no label " << label;
            return "";
        }
        layout.code[slot] = layout.labels[label];
    }
    const int wordsize = format == 0 || header < 8 ? 2 : 4;  // no format field: 16-bit code
    // The string table: each literal once, a 32-bit length, then its
    // characters four to a word, the first in the lowest byte.
    const int32_t table_start = static_cast<int32_t>(layout.code.size());
    std::map<std::string, int32_t> literal_at;
    for (const auto& [slot, text] : layout.literal_fixups) {
        if (wordsize != 4) {
            ADD_FAILURE() << "script source: string literals need 32-bit code";
            return "";
        }
        if (!literal_at.count(text)) {
            // Offsets are in words from the table's start. "hello" at 0 takes a length word and
            // two character words, so the next new literal is at 3.
            literal_at[text] = static_cast<int32_t>(layout.code.size()) - table_start;
            layout.code.push_back(static_cast<int32_t>(text.size()));
            for (size_t i = 0; i < text.size(); i += 4) {
                // Starting from 0 leaves the unused high bytes of the last word zero.
                uint32_t packed = 0;
                for (size_t j = 0; j < 4 && i + j < text.size(); ++j)
                    packed |= uint32_t(static_cast<unsigned char>(text[i + j])) << (8 * j);
                layout.code.push_back(static_cast<int32_t>(packed));
            }
        }
        layout.code[slot] = literal_at[text];
    }
    // Unlike the literals' offsets this one is in bytes from the start of the file: a 12-byte
    // header and 11 code words give 12 + 44 = 56.
    if (!strtable) strtable = layout.literal_fixups.empty() ? 0 : header + table_start * wordsize;

    const int32_t var_count = vars.value_or(parser.highest_local + 1);
    std::string out;
    // headerfield changes just the number written; the real header length still follows header.
    put16(out, headerfield.value_or(header));
    put16(out, var_count);
    // A field is written when it ends within the header: args at byte 6, format at 8, the string
    // table at 10 or 12.
    if (header >= 6) put16(out, args.value_or(var_count));
    if (header >= 8) put16(out, format);
    if (header == 10) put16(out, *strtable);
    if (header >= 12) put32(out, *strtable);
    // The first two fields are written unconditionally, so a header of 2 is cut back to the first
    // one here.
    if (header > 0 && out.size() > static_cast<size_t>(header)) out.resize(static_cast<size_t>(header));
    if (header > 0 && out.size() < static_cast<size_t>(header)) out.resize(static_cast<size_t>(header), '\0');
    for (int32_t w : layout.code) {
        if (wordsize == 2) put16(out, w);
        else put32(out, w);
    }
    out.append(static_cast<size_t>(extra > 0 ? extra : 0), '\0');
    return out;
}

std::string write_script(const std::string& folder, int32_t id, const std::string& source,
                         const std::string& extension) {
    // The id is printed unsigned, so -1 becomes 4294967295. The folder is joined as it is and must
    // end with its separator.
    const std::string path = folder + std::to_string(static_cast<uint32_t>(id)) + extension;
    write_test_file(path, assemble_script(source));
    return path;
}
