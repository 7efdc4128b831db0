/*
 * Tests parse_xml, and the tree it returns, through documents written out as string literals. A
 * result carries a root and an error: the tests expect an empty error beside a root, or no root
 * beside an error that opens with "line N: ". Two tables cover small cases, one comparing whole
 * trees as strings built by shape, the other checking just the line number that a refusal names.
 * The remaining tests look at the nesting limit, using documents built by nested, at the order in
 * which all() finds descendants, and at one longer SVG document.
 */
#include "xml_document.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::literals;

// A tree on one line, for a table to state whole: the name, each attribute
// as name='value' in order, the text in double quotes when there is any,
// then the children in brackets.
std::string shape(const xml_element& element)
{
    // Nothing is escaped here: a quote inside a value or text appears as it is, so the result is
    // meant for comparison with an expected string and not for parsing back.
    std::string line = element.name;
    for (const auto& [name, value] : element.attributes)
        line += " " + name + "='" + value + "'";
    // Whitespace counts as text and is shown. Only a truly empty text is left out, so <a></a> and
    // <a/> both give just "a".
    if (!element.text.empty())
        line += " \"" + element.text + "\"";
    // Each child is written by a recursive call, so its own brackets nest inside these. The first
    // child opens the bracket and later ones follow a semicolon: <a><b><c/><d/></b><e/></a> gives
    // "a [b [c; d]; e]".
    for (std::size_t child = 0; child < element.children.size(); ++child)
        line += (child == 0 ? " [" : "; ") + shape(element.children[child]);
    // The closing bracket is added under the same condition that opened one in the loop, namely
    // that there is at least one child.
    return element.children.empty() ? line : line + "]";
}

// Builds depth elements named e, each inside the one before, with innermost placed inside the
// deepest: nested(2, "x") gives "<e><e>x</e></e>". Markup passed as innermost can add a level of
// its own. The result has no line breaks unless innermost brings them.
std::string nested(std::size_t depth, std::string_view innermost = "")
{
    std::string document;
    for (std::size_t level = 0; level < depth; ++level)
        document += "<e>";
    document += innermost;
    for (std::size_t level = 0; level < depth; ++level)
        document += "</e>";
    return document;
}

// Each row must parse without an error and give exactly the tree stated. Comparing the whole tree
// as one string also catches extra attributes, stray text and children in the wrong place, which
// separate checks on chosen members could miss.
TEST(xml_document, reads_what_a_well_formed_document_holds)
{
    // Where a hex escape is followed by a character that is itself a hex digit, the literal is
    // split in two, as in "\x92" "1'". An escape takes in as many hex digits as follow it, so in
    // one piece it would read as \x921.
    const struct {
        const char* why;
        std::string_view document;
        // The expected result in the notation of shape, with entities, references and line ends
        // already resolved. A value written as 1, CR LF, 2 is expected as '1 2', while &#13; in a
        // value is expected as a real CR. That tells apart whitespace typed in the document and
        // whitespace given by reference.
        const char* tree;
    } rows[] = {
        {"the least document", "<a/>", "a"},
        {"an empty element as a pair of tags", "<a></a>", "a"},
        {"the declaration the program writes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg/>\n", "svg"},
        {"the declaration with single quotes, standalone and a small-letter encoding",
         "<?xml version='1.0' encoding='utf-8' standalone='no' ?><a/>", "a"},
        {"the declaration with its version alone", "<?xml version=\"1.0\"?><a/>", "a"},
        {"the declaration with standalone but no encoding", "<?xml version=\"1.0\" standalone=\"yes\"?><a/>", "a"},
        {"a byte order mark before the declaration", "\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", "a"},
        {"a byte order mark and no declaration", "\xEF\xBB\xBF<a/>", "a"},
        {"comments and whitespace around the root", "\n<!-- before -->\r\n\t<a/> <!-- after -->\n", "a"},
        {"comments with single dashes, and an empty one", "<!----><a><!-- a - b -> c --></a>", "a"},
        {"attributes in document order, either quote", "<a z=\"1\" y='2' x=\"3\"/>", "a z='1' y='2' x='3'"},
        {"whitespace around '=' and before the end of tags", "<a\n  x = \"1\"\n  y\t=\t'2'\n><b ></b ><c /></a >",
         "a x='1' y='2' [b; c]"},
        {"the other quote inside a value", "<a q='say \"hi\"' r=\"it's\"/>", "a q='say \"hi\"' r='it's'"},
        {"an empty value", "<a x=\"\"/>", "a x=''"},
        {"'>' and ']]>' in a value", "<a x=\"1 > 0\" y=\"]]>\"/>", "a x='1 > 0' y=']]>'"},
        {"'>', ']]' and ']>' in text", "<a>1 > 0 ]] ]></a>", "a \"1 > 0 ]] ]>\""},
        {"the five entities in text and in a value", "<a v=\"&lt;&gt;&amp;&apos;&quot;\">&lt;&gt;&amp;&apos;&quot;</a>",
         "a v='<>&'\"' \"<>&'\"\""},
        {"an entity written out stays text", "<a>&amp;lt;</a>", "a \"&lt;\""},
        {"decimal and hex references, hex in either case, leading zeros",
         "<a>&#65;&#x42;&#x4a;&#x4A;&#0000067;&#x0044;</a>", "a \"ABJJCD\""},
        {"references at each length of UTF-8 and the edges of the ranges allowed",
         "<a>&#x7E;&#xA0;&#x7FF;&#x800;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;</a>",
         "a \"~\xC2\xA0\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\""},
        {"a reference in a value", "<a v=\"&#8722;1\"/>", "a v='\xE2\x88\x92" "1'"},
        {"references to tab, LF and CR keep them, in text and in a value",
         "<a v=\"&#9;&#10;&#13;\">&#9;&#10;&#13;</a>", "a v='\t\n\r' \"\t\n\r\""},
        {"line ends in text become LF", "<a>1\r\n2\r3\n4\r\r\n5</a>", "a \"1\n2\n3\n4\n\n5\""},
        {"whitespace written in a value becomes a space, CR LF one space", "<a v=\"1\r\n2\r3\n4\t5  6\"/>",
         "a v='1 2 3 4 5  6'"},
        {"CDATA is text as written, markup and all", "<a>x<![CDATA[<b>&amp;]]]]><![CDATA[>]]>y<![CDATA[]]></a>",
         "a \"x<b>&amp;]]>y\""},
        {"line ends in CDATA become LF too", "<a><![CDATA[1\r\n2\r3]]></a>", "a \"1\n2\n3\""},
        {"comments are no text; text around children joins", "<a>x<!-- no -->y<b>in</b>z<c/></a>",
         "a \"xyz\" [b \"in\"; c]"},
        {"whitespace between children is its parent's text", "<a>\n  <b/>\n</a>", "a \"\n  \n\" [b]"},
        {"children in document order", "<a><b><c/><d/></b><e/></a>", "a [b [c; d]; e]"},
        {"the same name at every level", "<a><a><a/></a></a>", "a [a [a]]"},
        {"names with ':', '_', '-', '.', digits, '\xC2\xB7' and letters beyond ASCII",
         "<_x:y-z.1 é·2=\"1\"><Ωmega/><日本/></_x:y-z.1>", "_x:y-z.1 é·2='1' [Ωmega; 日本]"},
        {"names that are a single '_' or ':'", "<_ :=\"1\"/>", "_ :='1'"},
        {"names are case-sensitive: two attributes, not one", "<a x=\"1\" X=\"2\"/>", "a x='1' X='2'"},
        {"characters beyond ASCII pass through", "<a t=\"€\">€ 😀 \xEF\xBF\xBD \xEF\xBB\xBF</a>",
         "a t='€' \"€ 😀 \xEF\xBF\xBD \xEF\xBB\xBF\""},
    };
    for (const auto& r : rows) {
        // Names the row in a failure message. The trace lasts until the end of this pass through
        // the loop.
        SCOPED_TRACE(r.why);
        const xml_parsed parsed = parse_xml(r.document);
        // Checked before the root, so that when a row is refused the parser's own reason is
        // printed before the assertion below ends the test.
        EXPECT_EQ(parsed.error, "");
        // An assertion and not an expectation, because the next line dereferences the root. A
        // failure here leaves the whole test, so later rows do not run.
        ASSERT_TRUE(parsed.root);
        EXPECT_EQ(shape(*parsed.root), r.tree);
    }
}

// Each row must give no root and an error that starts with the right line. The wording after the
// line number is left open, so messages can be reworded without touching the table.
TEST(xml_document, refuses_what_is_not_well_formed_and_says_on_which_line)
{
    const struct {
        const char* why;
        // A view and not a plain pointer, so that a document can contain NUL. The rows with NUL
        // use the sv suffix, which keeps the full length: "<a>\0</a>"sv is 8 bytes long. Without
        // the suffix the view would end at the NUL and leave "<a>", which is refused for being
        // unclosed, and the row would pass without testing NUL at all.
        std::string_view document;
        int line;
    } rows[] = {
        // The document as a whole
        {"nothing at all", "", 1},
        {"whitespace and comments alone", "\n<!-- x -->\n", 3},
        {"text before the root", "x<a/>", 1},
        {"text after the root", "<a/>\nx", 2},
        {"an entity after the root", "<a/>&amp;", 1},
        {"a second root", "<a/>\n<b/>", 2},
        {"an end tag before the root", "</a><a/>", 1},
        {"an end tag after the root", "<a></a></a>", 1},
        {"CDATA outside the root", "<![CDATA[x]]><a/>", 1},
        {"a DOCTYPE", "<!DOCTYPE a><a/>", 1},
        {"a DOCTYPE after the declaration, declaring an entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a>&e;</a>", 2},
        {"a declaration inside an element", "<a><!ELEMENT a ANY></a>", 1},
        {"a processing instruction, which the program never writes", "<?xml-stylesheet href=\"a.css\"?><a/>", 1},
        // Tags
        {"the root never closed", "<a>", 1},
        {"an element never closed, where it opens", "<a>\n  <b>\n  </b>\n", 1},
        {"an end tag that closes another element", "<a>\n<b>\n</a>", 3},
        {"crossed tags", "<a><b></a></b>", 1},
        {"end tags are case-sensitive", "<a></A>", 1},
        {"an end tag with an attribute", "<a></a x=\"1\">", 1},
        {"an end tag never ended", "<a></a", 1},
        {"whitespace before an end tag's name", "<a></ a>", 1},
        {"whitespace before a start tag's name", "< a/>", 1},
        {"'/' apart from '>'", "<a/ >", 1},
        {"a tag never ended", "<a x=\"1\"", 1},
        {"a tag cut after its name", "<a", 1},
        // Names
        {"a name starting with a digit", "<1a/>", 1},
        {"a name starting with '-'", "<-a/>", 1},
        {"a name starting with '.'", "<.a/>", 1},
        {"a name starting with a combining mark", "<\xCC\x80" "a/>", 1},
        {"'\xC3\x97' is in no name", "<a\xC3\x97/>", 1},
        {"an attribute name starting with a digit", "<a 1x=\"1\"/>", 1},
        // Attributes
        {"an attribute twice", "<a x=\"1\" y=\"2\" x=\"3\"/>", 1},
        {"an attribute twice, the same value, told on its line", "<a>\n<b\n x='1'\n x='1'/></a>", 4},
        {"a value without quotes", "<a x=1/>", 1},
        {"an attribute without a value", "<a x/>", 1},
        {"an attribute without '='", "<a x \"1\"/>", 1},
        {"no whitespace between attributes", "<a x=\"1\"y=\"2\"/>", 1},
        {"a value whose quotes differ", "<a x=\"1'/>", 1},
        {"a value never closed, told where it opens", "<a x=\"1\n\n/>", 1},
        {"'<' in a value", "<a x=\"<\"/>", 1},
        {"a bare '&' in a value", "<a x=\"fish & chips\"/>", 1},
        {"an unknown entity in a value", "<a x=\"&nbsp;\"/>", 1},
        // Text, entities and references
        {"'<' in text", "<a>1 < 2</a>", 1},
        {"a bare '&' before a name", "<a>R&D</a>", 1},
        {"a bare '&' before a space", "<a>a & b</a>", 1},
        {"'&' at the very end", "<a>&", 1},
        {"an unknown entity", "<a>&nbsp;</a>", 1},
        {"entity names are case-sensitive", "<a>&LT;</a>", 1},
        {"an entity without ';'", "<a>&amp</a>", 1},
        {"']]>' in text", "<a>]]></a>", 1},
        {"CDATA never closed", "<a><![CDATA[x</a>", 1},
        {"CDATA in small letters", "<a><![cdata[x]]></a>", 1},
        {"'X' in a hex reference", "<a>&#X41;</a>", 1},
        {"a decimal reference without digits", "<a>&#;</a>", 1},
        {"a hex reference without digits", "<a>&#x;</a>", 1},
        {"a reference without ';'", "<a>&#65</a>", 1},
        {"hex digits in a decimal reference", "<a>&#6A;</a>", 1},
        {"a signed reference", "<a>&#-65;</a>", 1},
        {"a reference to NUL", "<a>&#0;</a>", 1},
        {"a reference to a control before space", "<a>&#x1F;</a>", 1},
        {"a reference to the first surrogate", "<a>&#xD800;</a>", 1},
        {"a reference to the last surrogate", "<a>&#57343;</a>", 1},
        {"a reference to U+FFFE", "<a>&#xFFFE;</a>", 1},
        {"a reference to U+FFFF", "<a>&#xFFFF;</a>", 1},
        {"a reference past U+10FFFF", "<a>&#x110000;</a>", 1},
        {"a decimal reference 2^32 + 65, which wraps to 'A'", "<a>&#4294967361;</a>", 1},
        {"a hex reference 2^64 + 65, which wraps to 'A'", "<a>&#x10000000000000041;</a>", 1},
        {"a reference to DEL, which the program never writes", "<a>&#127;</a>", 1},
        {"a reference to a C1 control, which the program never writes", "<a>&#x85;</a>", 1},
        // Comments
        {"'--' inside a comment", "<!-- a -- b --><a/>", 1},
        {"a comment ending '--->'", "<a><!-- a ---></a>", 1},
        {"a comment never closed", "<a><!-- a </a>", 1},
        {"a comment opened with one dash", "<!- a -><a/>", 1},
        {"a comment inside a tag", "<a <!-- x -->/>", 1},
        // The declaration
        {"whitespace before the declaration", " <?xml version=\"1.0\"?><a/>", 1},
        {"a comment before the declaration", "<!-- x --><?xml version=\"1.0\"?><a/>", 1},
        {"a declaration in capitals", "<?XML version=\"1.0\"?><a/>", 1},
        {"a declaration after the root", "<a/>\n<?xml version=\"1.0\"?>", 2},
        {"a declaration without its version", "<?xml encoding=\"UTF-8\"?><a/>", 1},
        {"an empty declaration", "<?xml?><a/>", 1},
        {"version 1.1, whose rules are not these", "<?xml version=\"1.1\"?><a/>", 1},
        {"whitespace inside the version", "<?xml version=\" 1.0\"?><a/>", 1},
        {"the version written as a reference", "<?xml version=\"&#49;.0\"?><a/>", 1},
        {"an encoding other than UTF-8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", 1},
        {"encoding before version", "<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>", 1},
        {"standalone before encoding", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", 1},
        {"no whitespace between version and encoding", "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", 1},
        {"standalone in capitals", "<?xml version=\"1.0\" standalone=\"YES\"?><a/>", 1},
        {"a pseudo-attribute XML does not have", "<?xml version=\"1.0\" charset=\"UTF-8\"?><a/>", 1},
        {"a declaration ended by '>' alone", "<?xml version=\"1.0\"><a/>", 1},
        {"the version unquoted", "<?xml version=1.0?><a/>", 1},
        // Characters
        {"NUL in text", "<a>\0</a>"sv, 1},
        {"a control before space in text", "<a>\x01</a>", 1},
        {"a vertical tab in a value", "<a x=\"\x0B\"/>", 1},
        {"a form feed in a comment", "<!-- \x0C --><a/>", 1},
        {"an escape after the root", "<a/>\x1B", 1},
        {"DEL, which the program never writes", "<a>\x7F</a>", 1},
        {"a C1 control, which the program never writes", "<a>\xC2\x85</a>", 1},
        {"U+FFFE as UTF-8", "<a>\xEF\xBF\xBE</a>", 1},
        {"a continuation byte alone", "<a>\x80</a>", 1},
        {"a sequence cut short before '<'", "<a>\xC3</a>", 1},
        {"a sequence cut short by the end", "<a/>\xE2\x82", 1},
        {"'/' overlong in two bytes", "<a>\xC0\xAF</a>", 1},
        {"'/' overlong in three bytes", "<a>\xE0\x80\xAF</a>", 1},
        {"'/' overlong in four bytes", "<a>\xF0\x80\x80\xAF</a>", 1},
        {"a surrogate in UTF-8", "<a>\xED\xA0\x80</a>", 1},
        {"past U+10FFFF in UTF-8", "<a>\xF4\x90\x80\x80</a>", 1},
        {"a five-byte form", "<a>\xF8\x88\x80\x80\x80</a>", 1},
        {"a lead byte past four bytes, with three after it", "<a>\xF9\x80\x80\x80</a>", 1},
        {"a six-byte lead, with three after it", "<a>\xFC\x84\x80\x80</a>", 1},
        {"a byte never in UTF-8", "<a>\xFF</a>", 1},
        {"bad UTF-8 in a name", "<a\xFF/>", 1},
        {"UTF-16 with its byte order mark", "\xFF\xFE<\0a\0/\0>\0"sv, 1},
        // Lines as counted: LF, CR LF and CR alone each end one.
        {"bad UTF-8 on the third line", "<a>\n\n\xFF</a>", 3},
        {"lines ended by CR LF", "<a>\r\n\r\n&bad;</a>", 3},
        {"lines ended by CR alone", "<a>\r\r\r<</a>", 4},
        {"a CR LF in a value counts once", "<a x=\"\r\n\" y='&'/>", 2},
    };
    // Some rows guard against a decoder that merely masks the lead byte. For F9 80 80 80, the low
    // three bits of F9 are 001, which would yield U+40000, and FC 84 80 80 would yield U+104000.
    // Both lie inside the Unicode range, so a range check on the result would let them through;
    // the lead byte itself has to be refused.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        const xml_parsed parsed = parse_xml(r.document);
        // An expectation is enough here, since nothing below dereferences the root. The error is
        // still checked, and the remaining rows still run.
        EXPECT_FALSE(parsed.root);
        const std::string line = "line " + std::to_string(r.line) + ": ";
        // Taking a substring from position 0 is valid even when the error is shorter than the
        // prefix or empty. It then yields what there is, and the comparison fails with the full
        // message printed.
        EXPECT_EQ(parsed.error.substr(0, line.size()), line) << parsed.error;
        // Something must follow the prefix; a bare line number does not count as a reason.
        EXPECT_GT(parsed.error.size(), line.size()) << "no reason given";
    }
}

// All() and the destructor recurse over the tree: a document deeper than
// the limit must be refused, however deep, and one at the limit read whole.
TEST(xml_document, reads_256_levels_of_elements_and_refuses_more)
{
    // The string from nested is gone once this statement ends, yet the tree is walked afterwards.
    // The checks below therefore rely on the tree keeping its own copy of names and text.
    const xml_parsed deepest = parse_xml(nested(256, "x"));
    ASSERT_TRUE(deepest.root) << deepest.error;
    // Points into the tree held by deepest and moves down one level at a time.
    const xml_element* level = &*deepest.root;
    // The root is depth 1, so 255 steps lead to the element at depth 256.
    for (int depth = 1; depth < 256; ++depth) {
        // Must stop the test on failure, because front() on an empty vector is undefined. It also
        // shows that no level gained or lost a child.
        ASSERT_EQ(level->children.size(), 1U) << depth;
        level = &level->children.front();
    }
    EXPECT_TRUE(level->children.empty());
    EXPECT_EQ(level->text, "x");
    // One less than the 256 elements, as the search leaves out the element it starts from.
    EXPECT_EQ(deepest.root->all("e").size(), 255U);

    // The first two documents both reach level 257, once with a pair of tags and once with an
    // empty-element tag, so the limit has to hold for either form. The last one is far too deep to
    // be recursed over without risk to the stack, so the parser has to refuse it early instead of
    // building it first.
    for (const std::string& document : {nested(257), nested(256, "<e/>"), nested(1'000'000)}) {
        // The length identifies the document without printing it: 1799, 1796 and 7,000,000
        // characters, at 7 for each pair of tags and 4 for <e/>.
        SCOPED_TRACE(document.size());
        const xml_parsed parsed = parse_xml(document);
        EXPECT_FALSE(parsed.root);
        // The prefix is 8 characters long. These documents contain no line breaks, so the line can
        // only be 1.
        EXPECT_EQ(parsed.error.substr(0, 8), "line 1: ");
    }
}

TEST(xml_document, finds_descendants_depth_first_in_document_order)
{
    // The n values number the elements in document order, except for the first c, which has none.
    // One b sits inside a c and another inside a later c, so the search must pass through elements
    // that do not match, and b elements inside a matching b must be found as well.
    const xml_parsed parsed =
        parse_xml("<b n='0'><b n='1'><c><b n='2'/></c><b n='3'/></b><b n='4'/><c n='5'><b n='6'/></c></b>");
    ASSERT_TRUE(parsed.root) << parsed.error;
    std::string order;
    // Dereferencing the attribute directly is fine because each b in this document has an n. The
    // pointers are used while parsed is still alive.
    for (const xml_element* found : parsed.root->all("b"))
        order += *found->attribute("n");
    // The order of the digits tells the ways of walking apart: level by level would give "14362",
    // and children before their parent "23146". The 5 is absent because it belongs to a c.
    EXPECT_EQ(order, "12346"); // not the root itself, which is no descendant
    EXPECT_EQ(parsed.root->all("c").size(), 2U);
    EXPECT_TRUE(parsed.root->all("d").empty());
    // A missing attribute is reported as a null pointer, which keeps it distinct from one that is
    // present with an empty value.
    EXPECT_EQ(parsed.root->attribute("m"), nullptr);
}

// Puts many of the rules from the tables together in one document: a declaration, a comment, both
// kinds of quotes, entities, a character reference, attributes spread over lines and a long value.
TEST(xml_document, reads_a_chart_as_the_program_might_write_one)
{
    // Builds path data of 400 points, more than 3,000 characters in a single attribute value. The
    // remainder is taken before the subtraction, so y stays between 1 and 300: x = 1 gives " L1.1
    // 293", and x = 43 gives 300 - 301 % 300 = 299.
    std::string line = "M0 300";
    for (int x = 1; x <= 400; ++x)
        line += " L" + std::to_string(x) + "." + std::to_string(x % 10) + " " + std::to_string(300 - x * 7 % 300);
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"360\""
                                 " viewBox=\"0 0 640 360\" role=\"img\">\n"
                                 "  <title>Balance of 200,000.00 at 6.5% &amp; 30 years</title>\n"
                                 "  <!-- the balance, then the axis -->\n"
                                 "  <g class=\"balance\" transform=\"translate(48 16)\">\n"
                                 "    <path d=\"" + line + "\"\n"
                                 "          fill=\"none\" stroke=\"#1f77b4\" stroke-width=\"1.5\"/>\n"
                                 "    <path d='M0 300 L400 300' stroke-dasharray=\"4 2\"/>\n"
                                 "  </g>\n"
                                 "  <g class=\"axis\" font-family=\"sans-serif\" font-size=\"11\">\n"
                                 "    <text x=\"0\" y=\"350\" text-anchor=\"start\">&#8722;1,200.00</text>\n"
                                 "    <text x=\"40\" y=\"350\">interest &amp; fees &lt; 2,000.00</text>\n"
                                 "  </g>\n"
                                 "</svg>\n";
    const xml_parsed parsed = parse_xml(document);
    EXPECT_EQ(parsed.error, "");
    ASSERT_TRUE(parsed.root);
    const xml_element& svg = *parsed.root;
    EXPECT_EQ(svg.name, "svg");
    // A null pointer must end the test here, since the next line dereferences it. The same pairing
    // is used for the other attributes below.
    ASSERT_NE(svg.attribute("width"), nullptr);
    EXPECT_EQ(*svg.attribute("width"), "640");
    ASSERT_NE(svg.attribute("height"), nullptr);
    EXPECT_EQ(*svg.attribute("height"), "360");
    ASSERT_NE(svg.attribute("viewBox"), nullptr);
    EXPECT_EQ(*svg.attribute("viewBox"), "0 0 640 360");
    // Attribute lookup is case-sensitive: viewBox exists, viewbox does not.
    EXPECT_EQ(svg.attribute("viewbox"), nullptr);
    // The root's text is gathered from the pieces between its children. The search finds nothing
    // but spaces and line feeds if neither the comment nor text belonging to a child has leaked
    // into it.
    EXPECT_EQ(svg.text.find_first_not_of(" \n"), std::string::npos) << "only the whitespace between children";

    // The title and the two g elements; the comment between them is not a child. The size is
    // asserted before children are indexed.
    ASSERT_EQ(svg.children.size(), 3U);
    EXPECT_EQ(svg.children[0].name, "title");
    EXPECT_EQ(svg.children[0].text, "Balance of 200,000.00 at 6.5% & 30 years");
    EXPECT_TRUE(svg.all("svg").empty());

    // The path elements are grandchildren of the root, so this also checks that the search goes
    // below the direct children.
    const std::vector<const xml_element*> paths = svg.all("path");
    ASSERT_EQ(paths.size(), 2U);
    const std::vector<std::pair<std::string, std::string>> first = {
        {"d", line}, {"fill", "none"}, {"stroke", "#1f77b4"}, {"stroke-width", "1.5"}};
    // Compares the complete list, so names, values, order and the absence of further attributes
    // are all covered, including the long path coming back unchanged. The last three attributes
    // stand on a new line in the document, which must not affect them.
    EXPECT_EQ(paths[0]->attributes, first);
    ASSERT_NE(paths[1]->attribute("d"), nullptr);
    EXPECT_EQ(*paths[1]->attribute("d"), "M0 300 L400 300");

    const std::vector<const xml_element*> texts = svg.all("text");
    ASSERT_EQ(texts.size(), 2U);
    // The reference &#8722; arrives as three bytes of UTF-8. The literal is split so that the 1 is
    // not read as another digit of the hex escape.
    EXPECT_EQ(texts[0]->text, "\xE2\x88\x92" "1,200.00");
    EXPECT_EQ(texts[1]->text, "interest & fees < 2,000.00");
    ASSERT_NE(texts[0]->attribute("text-anchor"), nullptr);
    EXPECT_EQ(*texts[0]->attribute("text-anchor"), "start");
}

} // namespace
