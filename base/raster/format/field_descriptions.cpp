// Resource "BINARY" 124: Russian descriptions of the fields of tags 301, 302, 303, 307 and 305,
// in code page 1251, built from the Russian tag dictionary when the library loads.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "RDPTags.h"
#include "plat/resources.h"
#include "plat/text.h"

namespace {

struct Node {
    std::string key;
    std::string value;
    std::vector<Node> children;
};

// The dictionary's lines nest by their leading tabs: key TAB value.
Node ParseDictionary(std::string_view text) {
    Node root;
    std::vector<Node*> path{&root};
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t depth = 0;
        while (depth < line.size() && line[depth] == '\t') ++depth;
        line.remove_prefix(depth);
        if (line.empty()) continue;
        const size_t tab = line.find('\t');
        Node node;
        node.key = std::string(line.substr(0, tab));
        if (tab != std::string_view::npos) node.value = std::string(line.substr(tab + 1));
        // Depth 0 is the root line itself; a line deeper than its parent + 1 is malformed.
        if (depth == 0 || depth > path.size()) continue;
        path.resize(depth);
        path.back()->children.push_back(std::move(node));
        path.push_back(&path.back()->children.back());
    }
    return root;
}

const Node* Child(const Node& n, std::string_view key) {
    for (const Node& c : n.children)
        if (c.key == key) return &c;
    return nullptr;
}

struct Field {
    std::string name;  // UTF-8
    int32_t type = 0;
    int32_t size = 0;
};

// Leaf fields in record order; a group's sub-fields are named "group, sub-field".
void CollectFields(const Node& n, const std::string& prefix, std::vector<Field>& out) {
    for (const Node& c : n.children) {
        if (c.key == "Name" || c.key == "Caption") continue;
        const std::string name = prefix.empty() ? c.value : prefix + ", " + c.value;
        const Node* length = Child(c, "Length");
        const Node* type = Child(c, "Type");
        if (length && type) {
            int code = std::stoi(type->value);
            if (code == 10) code = 0;  // text: a block of bytes without a type
            out.push_back({name, code, std::stoi(length->value)});
        } else {
            CollectFields(c, name, out);
        }
    }
}

void PutInt(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutText(std::string& out, const std::string& utf8) {
    const std::string cp = plat::Utf8ToCp1251(utf8);
    PutInt(out, static_cast<int32_t>(cp.size() + 1));
    out += cp;
    out += '\0';
}

}  // namespace

std::string strBuildFieldDescriptions() {
    const Node root = ParseDictionary(svGetTagDictionaryText(plat::kLangRussian));
    static constexpr int kTagIds[] = {301, 302, 303, 307, 305};
    std::string records;
    int32_t count = 0;
    for (int id : kTagIds) {
        const Node* tag = Child(root, std::to_string(id));
        if (!tag) continue;
        std::vector<Field> fields;
        CollectFields(*tag, "", fields);
        std::string body;
        PutInt(body, id);
        const Node* caption = Child(*tag, "Caption");
        PutText(body, caption ? caption->value : tag->value);
        PutInt(body, static_cast<int32_t>(fields.size()));
        for (const Field& f : fields) {
            PutText(body, f.name);
            PutInt(body, f.type);
            PutInt(body, f.size);
        }
        PutInt(records, static_cast<int32_t>(body.size() + 4));
        records += body;
        ++count;
    }
    std::string out = "KZTD";
    PutInt(out, count);
    return out + records;
}

namespace {

const bool g_fieldDescriptionsRegistered = [] {
    const std::string bytes = strBuildFieldDescriptions();
    const plat::ResourceEntry entries[] = {
        {"BINARY", kRDPFieldDescriptionsId, 0, bytes.data(), bytes.size()},
    };
    plat::RegisterResources(plat::ThisModule(), entries);
    return true;
}();

}  // namespace
