#pragma once

// A strict XML 1.0 reader for the tests: every SVG document the program writes
// must be well-formed, and the tests read its elements and attributes back.
// Stricter than XML where the program's output never goes, so that a slip
// there fails a test: no DOCTYPE or processing instruction, UTF-8 and version
// 1.0 alone, no control character but tab, LF and CR (XML lets DEL and the C1
// controls through).

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

struct xml_element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes; // in document order, entities decoded
    std::vector<xml_element> children;                              // child elements in order
    std::string text; // all character data directly inside, entities decoded, concatenated

    const std::string* attribute(std::string_view wanted) const
    {
        for (const auto& [key, value] : attributes)
            if (key == wanted)
                return &value;
        return nullptr;
    }

    // Every descendant element (depth first, document order) named `wanted`.
    std::vector<const xml_element*> all(std::string_view wanted) const
    {
        std::vector<const xml_element*> found;
        for (const xml_element& child : children) {
            if (child.name == wanted)
                found.push_back(&child);
            const std::vector<const xml_element*> below = child.all(wanted);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }
};

// `error` is "line L: what is wrong", empty when `root` is set.
struct xml_parsed {
    std::optional<xml_element> root;
    std::string error;
};

namespace xml_detail {

struct refusal { std::string what; };

inline bool in(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

inline bool allowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || in(c, 0x20, 0x7E) || in(c, 0xA0, 0xD7FF) ||
           in(c, 0xE000, 0xFFFD) || in(c, 0x10000, 0x10FFFF);
}

inline bool name_start(char32_t c)
{
    return c == ':' || c == '_' || in(c, 'A', 'Z') || in(c, 'a', 'z') || in(c, 0xC0, 0xD6) ||
           in(c, 0xD8, 0xF6) || in(c, 0xF8, 0x2FF) || in(c, 0x370, 0x37D) || in(c, 0x37F, 0x1FFF) ||
           in(c, 0x200C, 0x200D) || in(c, 0x2070, 0x218F) || in(c, 0x2C00, 0x2FEF) ||
           in(c, 0x3001, 0xD7FF) || in(c, 0xF900, 0xFDCF) || in(c, 0xFDF0, 0xFFFD) || in(c, 0x10000, 0xEFFFF);
}

inline bool name_part(char32_t c)
{
    return name_start(c) || c == '-' || c == '.' || in(c, '0', '9') || c == 0xB7 || in(c, 0x300, 0x36F) ||
           in(c, 0x203F, 0x2040);
}

// A length of 0 for bytes that are not UTF-8, overlong forms included, which
// could hide a '<' from the checks; surrogates and code points past Unicode
// come out as they are, for allowed() to refuse.
inline std::pair<char32_t, std::size_t> decode(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[at + k]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
    if (length == 0 || bytes.size() - at < length)
        return {0, 0};
    char32_t c = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return {0, 0};
        c = (c << 6) | (byte(k) & 0x3FU);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    return c < least[length] ? std::pair<char32_t, std::size_t>{0, 0} : std::pair{c, length};
}

inline void append_utf8(std::string& out, char32_t c)
{
    const int tail = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    constexpr char32_t lead[] = {0x00, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(lead[tail] | (c >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k)
        out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

// Encoding names match in any case.
inline bool same_letters(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

class reader {
public:
    explicit reader(std::string_view document) : doc_(document) {}

    xml_element document()
    {
        // All of it first, so that no rule below meets a byte that is not a character.
        for (std::size_t at = 0; at < doc_.size();) {
            const auto [c, length] = decode(doc_, at);
            if (length == 0 || !allowed(c))
                fail_at(at, length == 0 ? "bytes that are not UTF-8" : "a control, a surrogate or a noncharacter");
            at += length;
        }
        take("\xEF\xBB\xBF");
        if (looking_at("<?xml") && !name_part(code_point(at_ + 5)))
            declaration();
        // The open elements on a stack of their own, not the call stack; each
        // is the last child of the one before, so that no child added moves it.
        std::optional<xml_element> root;
        std::vector<std::pair<xml_element*, std::size_t>> open; // and where each was opened
        for (;;) {
            content(open.empty() ? nullptr : &open.back().first->text,
                    root ? "text after the root element" : "text before the root element");
            if (at_ == doc_.size())
                break;
            const std::size_t tag = at_;
            if (take("</")) {
                require(!open.empty(), "an end tag with no element open");
                const std::string closed = name();
                skip_space();
                require(take(">"), "an end tag not ended by '>'");
                if (closed != open.back().first->name)
                    fail_at(tag, "</" + closed + "> closes <" + open.back().first->name + ">");
                open.pop_back();
                continue;
            }
            require(open.size() < deepest, "elements nested more than 256 deep");
            require(!open.empty() || !root, "a second root element");
            xml_element& next = open.empty() ? root.emplace() : open.back().first->children.emplace_back();
            ++at_;
            next.name = name();
            attributes(next);
            if (take(">"))
                open.emplace_back(&next, tag);
            else
                require(take("/>"), "a tag not ended by '>' or '/>', or a character that starts no attribute");
        }
        if (!open.empty())
            fail_at(open.back().second, "<" + open.back().first->name + "> is never closed");
        require(root.has_value(), "no root element");
        return std::move(*root);
    }

private:
    // Deeper trees are refused because all() and the destructor recurse.
    static constexpr std::size_t deepest = 256;
    std::string_view doc_;
    std::size_t at_ = 0;

    [[noreturn]] void fail_at(std::size_t position, const std::string& what) const
    {
        std::size_t line = 1;
        for (std::size_t at = 0; at < position; ++at)
            line += doc_[at] == '\n' || (doc_[at] == '\r' && doc_.substr(at + 1, 1) != "\n") ? 1U : 0U;
        throw refusal{"line " + std::to_string(line) + ": " + what};
    }
    [[noreturn]] void fail(const std::string& what) const { fail_at(at_, what); }
    void require(bool holds, const char* what) const { holds ? void() : fail(what); }
    bool looking_at(std::string_view s) const { return doc_.substr(at_, s.size()) == s; }
    bool take(std::string_view s) { return looking_at(s) ? (at_ += s.size(), true) : false; }
    char32_t code_point(std::size_t at) const { return at < doc_.size() ? decode(doc_, at).first : 0; }
    bool at_name_start(std::size_t ahead = 0) const { return name_start(code_point(at_ + ahead)); }

    bool skip_space()
    {
        const std::size_t start = at_;
        at_ = std::min(doc_.find_first_not_of(" \t\n\r", at_), doc_.size());
        return at_ > start;
    }

    // Every line end, CR LF or CR alone, reaches the tree as LF.
    char next_normalized()
    {
        const char c = doc_[at_++];
        return c == '\r' ? (take("\n"), '\n') : c;
    }

    std::string name()
    {
        const std::size_t start = at_;
        require(at_name_start(), "a name that does not start with a letter, '_' or ':'");
        while (name_part(code_point(at_)))
            at_ += decode(doc_, at_).second;
        return std::string(doc_.substr(start, at_ - start));
    }

    void declaration()
    {
        const std::size_t start = at_;
        xml_element declared{"xml", {}, {}, {}};
        at_ += 5;
        attributes(declared);
        require(take("?>"), "an XML declaration not ended by '?>'");
        std::string keys;
        for (const auto& [key, value] : declared.attributes)
            keys += key + ' ';
        const std::string* encoding = declared.attribute("encoding");
        const std::string* standalone = declared.attribute("standalone");
        // Its values are the very words written, with no reference in them.
        if (doc_.substr(start, at_ - start).find('&') != std::string_view::npos ||
            (keys != "version " && keys != "version encoding " && keys != "version standalone " &&
             keys != "version encoding standalone ") ||
            *declared.attribute("version") != "1.0" || (encoding != nullptr && !same_letters(*encoding, "UTF-8")) ||
            (standalone != nullptr && *standalone != "yes" && *standalone != "no"))
            fail_at(start, "an XML declaration other than version 1.0, then encoding UTF-8 and standalone yes or no");
    }

    void reference(std::string& out)
    {
        const std::size_t amp = at_++;
        if (take("#")) {
            const bool hex = take("x");
            unsigned long value = 0;
            const char* digits = doc_.data() + at_;
            const auto [end, status] = std::from_chars(digits, doc_.data() + doc_.size(), value, hex ? 16 : 10);
            at_ += static_cast<std::size_t>(end - digits);
            if (end == digits || !take(";"))
                fail_at(amp, "a character reference that is not &#digits; or &#xhex;");
            if (status != std::errc() || value > 0x10FFFF || !allowed(static_cast<char32_t>(value)))
                fail_at(amp, "a character reference to a character no document may hold");
            return append_utf8(out, static_cast<char32_t>(value));
        }
        constexpr std::pair<std::string_view, char> predefined[] = {
            {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
        for (const auto& [known, c] : predefined)
            if (take(known))
                return void(out += c);
        fail_at(amp, "a '&' that starts no character reference and none of &lt; &gt; &amp; &apos; &quot;");
    }

    // Up to the next tag; outside the root, with no `text`, only whitespace
    // and comments.
    void content(std::string* text, const char* text_here = nullptr)
    {
        while (at_ < doc_.size() && !looking_at("</") && !(looking_at("<") && at_name_start(1))) {
            if (looking_at("<!--")) {
                const std::size_t dashes = doc_.find("--", at_ + 4);
                require(dashes != std::string_view::npos, "a comment that is never closed");
                at_ = dashes;
                require(take("-->"), "'--' inside a comment");
            } else if (text != nullptr && take("<![CDATA[")) {
                const std::size_t end = doc_.find("]]>", at_);
                require(end != std::string_view::npos, "a CDATA section that is never closed");
                while (at_ < end)
                    *text += next_normalized();
                at_ += 3;
            } else if (looking_at("<")) {
                fail(looking_at("<!")   ? "a DOCTYPE or other declaration, which no document of the program has"
                     : looking_at("<?") ? "a processing instruction or a late XML declaration, which none has"
                                        : "a '<' that starts no tag: text writes it &lt;");
            } else if (text == nullptr) {
                require(skip_space(), text_here);
            } else if (looking_at("&")) {
                reference(*text);
            } else if (looking_at("]]>")) {
                fail("']]>' in text, where it can only end a CDATA section");
            } else {
                *text += next_normalized();
            }
        }
    }

    // Up to whatever ends the tag, which the caller takes.
    void attributes(xml_element& element)
    {
        while (true) {
            const bool spaced = skip_space();
            if (!at_name_start())
                return;
            require(spaced, "no whitespace before an attribute");
            const std::size_t named = at_;
            std::string key = name();
            skip_space();
            require(take("="), "an attribute without '=' and a value");
            skip_space();
            const std::size_t opened = at_;
            const char quote = looking_at("\"") || looking_at("'") ? doc_[at_++] : '\0';
            require(quote != '\0', "an attribute value not in quotes");
            std::string value;
            while (!take(std::string_view(&quote, 1))) {
                if (at_ == doc_.size())
                    fail_at(opened, "the value of " + key + " is never closed");
                require(!looking_at("<"), "a '<' in an attribute value");
                if (looking_at("&")) {
                    reference(value);
                    continue;
                }
                // Whitespace written as itself is a space; written as a reference it stays.
                const char c = next_normalized();
                value += c == '\n' || c == '\t' ? ' ' : c;
            }
            if (element.attribute(key) != nullptr)
                fail_at(named, "the attribute " + key + " twice on <" + element.name + ">");
            element.attributes.emplace_back(std::move(key), std::move(value));
        }
    }
};

} // namespace xml_detail

inline xml_parsed parse_xml(std::string_view document)
{
    try {
        return {xml_detail::reader(document).document(), {}};
    } catch (const xml_detail::refusal& refused) {
        return {std::nullopt, refused.what};
    }
}
