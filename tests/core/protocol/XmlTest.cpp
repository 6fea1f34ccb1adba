#include "support/Xml.h"

#include <gtest/gtest.h>

#include "core/protocol/MessageBody.h"
#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

using test::repeat;
using test::xml;

std::string nested(int depth) { return repeat("<a>", depth) + repeat("</a>", depth); }

std::string attributes(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " a" + std::to_string(i) + "='='";
  return text;
}

TEST(Xml, ABodyIsNamedByItsRootElement) {
  const struct {
    std::string_view elements;
    int kind;
  } cases[] = {
      {"<BroadcastList/>", 0}, {"<Task><Mic/></Task>", 9}, {"<MapsItem/>", 37},
      {"<User/><Cap/>", 3},    {"<Tasks/>", 38},           {"<!--Task-->", 38},
  };
  for (const auto& [elements, kind] : cases) {
    EXPECT_EQ(static_cast<int>(MessageBody(xml(elements)).kind()), kind) << elements;
  }
}

TEST(Xml, BrokenAndHostileBodiesHaveNoElements) {
  const std::string bomb = nested(100'000);
  const struct {
    const char* what;
    std::string elements;
    bool parsed;
  } cases[] = {
      {"at the depth limit", nested(256), true},
      {"too deep", nested(257), false},
      {"deep enough to overflow the stack", bomb, false},
      {"at the attribute limit", "<a" + attributes(256) + "/>", true},
      {"too many attributes", "<a" + attributes(257) + "/>", false},
      {"markup that is only text", "<a b='<a>&#x41;/' c=d><!-- <a> --><![CDATA[<a>]]></a>\n", true},
      {"truncated between children", "<a><b/>", false},
      {"truncated inside a character", "<a b='\xf0", false},
      {"mismatched", "<a><b/><c></d></a>", false},
      {"a mismatched root", "<a><b/></c>", false},
      {"behind another element", "<z><y/></z><a><b/></a>", true},
      {"a repeated attribute", "<a><b/><b i='1' i='2'/></a>", false},
      // Each of these would look shallow to a scan with other token rules than TinyXML's.
      {"behind a lead byte", "<a b='\xc2''>" + bomb + "'/>", false},
      {"behind a reference", "<a b='&#x'x1;'>" + bomb + "'/>", false},
      {"behind a declaration", "<?XML version='><!--' ?>" + bomb + "-->", false},
      {"behind an unknown tag", "< a='>" + bomb + "'/>", false},
      {"behind stray end tags", repeat("</a>", 100'000) + bomb, false},
  };
  for (const auto& [what, elements, parsed] : cases) {
    EXPECT_EQ(static_cast<bool>(MessageBody(xml(elements)).find("a")), parsed) << what;
    EXPECT_EQ(MessageBody(xml(elements)).forEachChild("a", [](auto&, auto) { return true; }),
              parsed)
        << what;
  }
}

TEST(Xml, WrittenTextIsEscapedAndReadsBack) {
  const std::string_view text = "<a & \"b\" 'c'\r\n&#x41; 大厅";
  XmlWriter root("R");
  root.writeText("t", text).write("n", 0x1'ffffffffLL).addChild("c");

  const std::string body = root.print();
  EXPECT_EQ(body, xml("<R t='&lt;a &amp; &quot;b&quot; &apos;c&apos;&#x0D;&#x0A;&amp;#x41; 大厅' "
                      "n=\"-1\"><c /></R>"));
  EXPECT_EQ(MessageBody(body).find().attribute("t"), text);
}

}  // namespace
}  // namespace korvu
