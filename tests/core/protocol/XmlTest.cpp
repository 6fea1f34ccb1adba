#include "support/Xml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <functional>
#include <utility>

#include "core/protocol/MessageBody.h"
#include "core/protocol/XmlTree.h"
#include "core/protocol/XmlWriter.h"
#include "core/support/Text.h"
#include "support/TreeNodes.h"

namespace korvu {
namespace {

using test::nodesOf;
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
      {"at the attribute limit, well above a task's 37", "<a" + attributes(64) + "/>", true},
      {"too many attributes", "<a" + attributes(65) + "/>", false},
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

// Each verdict is checked against TinyXML's own, so that a row cannot state a rule it lacks.
TEST(Xml, TheScanRefusesExactlyWhatTinyXmlReportsAnErrorFor) {
  const struct {
    const char* what;
    std::string text;
    bool safe;
  } cases[] = {
      {"a repeated attribute", "<a b='1' b='2'/>", false},
      {"the same attribute on two elements", "<a b='1'><c b='2'/></a>", true},
      {"a wrong end tag", "<a><b></c></a>", false},
      {"an end tag that only starts with the name", "<a></ab>", false},
      {"an end tag with a space", "<a></a \t>", true},
      {"an unfinished root", "<a><b/>", false},
      {"nothing", "", false},
      {"white space alone", " \r\n", false},
      {"text before any markup", "text<a/>", false},
      {"text behind the root", "<a/>text<b", true},
      {"a stray end tag outside the root", "</a><a/>", true},
      {"a comment left open behind the root", "<a/><!-- ", true},
      {"a comment left open inside an element", "<a><!-- </a>", false},
      {"a section left open behind the root", "<a/><![CDATA[", true},
      {"a section inside an element", "<a><![CDATA[<b>]]></a>", true},
      {"a declaration inside an element", "<a><?xml version='1.0'?></a>", true},
      {"an unfinished declaration inside an element", "<a><?xml version=</a>", false},
      {"an unfinished declaration behind the root", "<a/><?xml version='", true},
      {"markup that is unknown to it", "<a><!DOCTYPE x><?pi?></a>", true},
      {"an unquoted value", "<a b=1 c= d/>", true},
      {"an empty unquoted value", "<a b=/>", true},
      {"a quote inside an unquoted value", "<a b=1'/>", false},
      {"attributes with no space between", "<a b='1'c=\"2\"/>", true},
      {"an attribute without a value", "<a b/>", false},
      {"an attribute name that starts with a digit", "<a 1='x'/>", false},
      {"references that TinyXML allows", "<a b='&#x12x34;&#;&#x;&bogus;&'>&#65;</a>", true},
      {"a reference with a capital x", "<a b='&#X41;'/>", false},
      {"a reference without a semicolon", "<a b='&#65'/>", false},
      {"byte-order marks as white space", "\xef\xbb\xbf<\xef\xbb\xbf a></a\xef\xbf\xbe>", true},
      {"a value that ends the text", "<a b='1'", false},
  };
  for (const auto& [what, text, safe] : cases) {
    TiXmlDocument tree;
    tree.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_EQ(!tree.Error(), safe) << what;
    EXPECT_EQ(scanXml(text).isSafe(), safe) << what;
  }
}

TEST(Xml, TheTreeHoldsTheAttributesAsTinyXmlReadsThem) {
  const struct {
    const char* element;
    std::string_view value;
  } cases[] = {
      {"<a v='&#x41;&#66;&amp;&lt;&gt;&quot;&apos;'/>", "AB&<>\"'"},
      {"<a v='&#x12x41;&#x5927;&#x10FFFF;'/>", "A\xe5\xa4\xa7\xf4\x8f\xbf\xbf"},
      {"<a v='&#x200000;&bogus;&'/>", "bogus;"},
      {"<a v=&amp;/>", "&amp;"},
      {"<a v=\"'\xe5\xa4\xa7\"/>", "'\xe5\xa4\xa7"},
      {"<a v='\xc2'' w='1'/>", "\xc2'"},
  };
  for (const auto& [element, value] : cases) {
    const std::string body = xml(element);
    const MessageBody parsed(body);
    const char* read = parsed.find("a").attribute("v");
    ASSERT_TRUE(read) << element;
    EXPECT_EQ(read, value) << element;
  }
}

// Each road reports a refused body alone, and all of them together report it once.
TEST(Xml, EveryRefusedBodyPrintsOneLine) {
  using Read = void (*)(const MessageBody&);
  const Read kind = [](const MessageBody& body) { body.kind(); };
  const Read children = [](const MessageBody& body) {
    body.forEachChild("a", [](auto&, auto) { return true; });
  };
  const Read element = [](const MessageBody& body) { body.find("a"); };
  const Read everything = [](const MessageBody& body) {
    body.kind();
    body.forEachChild("a", [](auto&, auto) { return true; });
    body.find("a");
    body.last();
  };
  const Read roads[] = {kind, children, element, everything};
  const std::vector<Read> anyRoad(std::begin(roads), std::end(roads));
  const struct {
    std::string elements;
    std::string line;
    std::vector<Read> refusing;
  } cases[] = {
      {"<a><b i='1' i='2'/></a>", "is not XML that TinyXML reads", anyRoad},
      {"<a><b></c></a>", "is not XML that TinyXML reads", anyRoad},
      {"<a><b i='\xf0", "ends inside a character", anyRoad},
      {"<a>" + nested(kMaxXmlDepth) + "</a>", "nests elements more than 256 deep", anyRoad},
      {"<a><b" + attributes(kMaxXmlAttributes + 1) + "/></a>",
       "has an element of more than 64 attributes", anyRoad},
      {"<a><b>" + repeat("<c/>", kMaxXmlNodes) + "</b></a>",
       "would make more than 1048576 XML nodes", anyRoad},
      // Its children are read one by one, and only the element made whole is refused.
      {"<a>" + repeat("<b/>", kMaxXmlNodes) + "</a>",
       "would make more than 1048576 XML nodes",
       {element, everything}},
  };
  for (const auto& [elements, line, refusing] : cases) {
    const std::string body = xml(elements);
    const std::string printed =
        "Korvu: a body of " + std::to_string(body.size()) + " bytes " + line + "; it was dropped\n";
    for (const Read read : roads) {
      testing::internal::CaptureStdout();
      read(MessageBody(body));
      const bool refuses = std::find(refusing.begin(), refusing.end(), read) != refusing.end();
      EXPECT_EQ(testing::internal::GetCapturedStdout(), refuses ? printed : "")
          << elements.substr(0, 30);
    }
  }
}

BodyLimits ofNodes(std::size_t nodes) {
  BodyLimits limits;
  limits.xmlNodes = nodes;
  return limits;
}

// Whoever makes a tree: a body's element, one child of a list, or any other. Each node is counted
// as TinyXML would make it.
TEST(Xml, ATreeIsRefusedAndLeftEmptyWhenItWouldHaveMoreNodesThanTheLimit) {
  const char* const cases[] = {
      "<a/>",
      "<a b='1' c=\"2\"/>",
      "<a>text</a>",
      "<a>\r\n  <b/>\t</a>\n",
      "<a>x<b/>y<!--c--><![CDATA[d]]>&lt;&#65;</a>",
      "<!DOCTYPE a><a><?pi x?></a>",
      "<z/><a><b c='1'><d/></b></a><!-- e -->",
  };
  for (const char* elements : cases) {
    const std::string body = xml(elements);
    TiXmlDocument tree;
    tree.Parse(body.c_str());
    ASSERT_FALSE(tree.Error()) << elements;
    // Beside the document, which is the caller's.
    const std::size_t nodes = nodesOf(tree) - 1;
    XmlTree made;
    EXPECT_TRUE(buildXmlTree(made, body, nodes).isSafe()) << elements;
    std::string names;
    for (const XmlReader element : XmlReader(pooled(made.FirstChildElement())).andFollowing()) {
      names += element.name();
    }
    EXPECT_NE(names.find('a'), std::string::npos) << elements;
    EXPECT_EQ(buildXmlTree(made, body, nodes - 1).verdict, XmlScan::Verdict::kTooLarge) << elements;
    EXPECT_FALSE(made.FirstChild()) << elements;
  }
  // However many a caller allows.
  const std::string large = "<a>" + repeat("<b/>", kMaxXmlNodes - 1) + "</a>";
  XmlTree made;
  EXPECT_TRUE(buildXmlTree(made, large, SIZE_MAX).isSafe());
  EXPECT_EQ(buildXmlTree(made, "<a>" + large + "</a>", SIZE_MAX).verdict,
            XmlScan::Verdict::kTooLarge);
}

TEST(Xml, AListIsReadChildByChildWhenOnlyItsWholeTreeIsTooLarge) {
  // A body reads the same whatever was asked of it before.
  const auto children = [](const std::string& elements, std::size_t nodes) {
    const std::string text = xml(elements);
    std::string fresh;
    for (const char* before : {"", "z", "a"}) {
      const MessageBody body(text, nullptr, ofNodes(nodes));
      if (*before) body.find(before);
      std::string names;
      const bool read = body.forEachChild("a", [&](const XmlReader& child, std::size_t total) {
        names += std::string(child.name()) + std::to_string(total);
        return true;
      });
      if (!read) names = "refused";
      if (!*before) fresh = names;
      EXPECT_EQ(names, fresh) << "after find(\"" << before << "\") of " << elements.substr(0, 30);
    }
    return fresh;
  };
  // The rest is the document, a declaration, a and what a holds beside its children.
  const std::string list = "<a>" + repeat("<b i='1'/>", 3) + "<c i='1'/></a>";
  EXPECT_EQ(children(list, 4), "b4b4b4c4");
  EXPECT_EQ(children("<a>t<b/><c i='1' j='2'/></a>", 4), "b2c2");
  EXPECT_EQ(children("<a>t<b/><c i='1' j='2' k='3'/></a>", 4), "b2c2");
  EXPECT_EQ(children("<a>t<b/><c i='1' j='2' k='3' l='4'/></a>", 4), "refused");
  EXPECT_EQ(children("<a i='1'><b/></a>", 4), "b1");
  EXPECT_EQ(children("<a i='1' j='2'><b/></a>", 4), "refused");
  EXPECT_EQ(children(list + "<z/><y/>", 4), "refused");
  // So is a long one, whose children are found again by a second scan.
  const std::string longList = "<a>" + repeat("<b/>", 200'000) + "<c><d/></c></a>";
  EXPECT_EQ(children(longList, 3).size(), std::string("b200001").size() * 200'001);
  EXPECT_EQ(children(longList, 2), "refused");
}

// Alike children are made once, so that the walk alone can see a stop between them, and the end of
// the walk sees one during the last visit. What was asked of the body before changes nothing.
TEST(Xml, AStopEndsTheScanAndTheVisitBeforeTheNextChild) {
  for (const int count : {1, 3, 200'000}) {
    SCOPED_TRACE(count);
    const std::string body = xml("<a>" + repeat("<b/>", count) + "</a>");
    std::atomic<bool> stop = true;
    EXPECT_FALSE(MessageBody(body, &stop).find("a"));
    EXPECT_FALSE(MessageBody(body, &stop).forEachChild("a", [](auto&, auto) { return true; }));

    for (const char* before : {"", "a", "z"}) {
      SCOPED_TRACE(before);
      stop = false;
      const MessageBody stoppable(body, &stop);
      if (*before) stoppable.find(before);
      int visits = 0;
      EXPECT_FALSE(stoppable.forEachChild("a", [&](auto&, auto) {
        stop = true;
        return ++visits > 0;
      }));
      EXPECT_EQ(visits, 1);
    }
  }
}

// A stop that comes with the first element ends the scan in a long run that makes nothing, and that
// nothing behind it would stop, since the text ends with it or a fault does: a run of white space,
// of a name, of a quoted or unquoted value, of a text, of a comment, an unknown node or a
// declaration, or of elements. A reference whose digits cross a stretch of the stop's checks is
// stopped in its digits, which its search for the semicolon has passed unstopped.
TEST(Xml, AStopEndsTheScanInARunThatMakesNothing) {
  using enum XmlScan::Verdict;
  constexpr std::size_t kRun = 1'000'000;
  constexpr int kElements = kRun / 4;
  constexpr std::size_t kDigitsAt = kXmlBytesBetweenStopChecks - 6;
  const struct {
    std::string text;
    XmlScan::Verdict unstopped;
  } cases[] = {
      {"<a/>" + std::string(kRun, ' '), kSafe},
      {"<a></a" + std::string(kRun, ' ') + ">", kSafe},
      {"<a/><!--" + std::string(kRun, '-') + "-->", kSafe},
      {"<a/><!" + std::string(kRun, 'x') + ">", kSafe},
      {"<a/><?xml " + std::string(kRun, 'x'), kSafe},
      {"<a b=" + std::string(kRun, 'u') + "/>", kSafe},
      {"<a/>" + repeat("<b/>", kElements), kSafe},
      {"<a " + std::string(kRun, 'b'), kMalformed},
      {"<a b='" + std::string(kRun, 'x'), kMalformed},
      {"<a>" + std::string(kRun, 'x'), kMalformed},
      {"<a>" + repeat("<b/>", kElements), kMalformed},
      {"<a b='" + std::string(kDigitsAt - 8, 'x') + "&#" + std::string(20, '1') + "z;'/>",
       kMalformed},
  };
  struct StopOnOpen final : XmlSink {
    void open(std::string_view, int, std::size_t) override { *stop = stopping; }
    std::atomic<bool>* stop;
    bool stopping;
  };
  for (const auto& [text, unstopped] : cases) {
    for (const bool stopping : {false, true}) {
      SCOPED_TRACE(text.substr(0, 12) + (stopping ? " stopped" : ""));
      std::atomic<bool> stop = false;
      StopOnOpen sink;
      sink.stop = &stop;
      sink.stopping = stopping;
      EXPECT_EQ(scanXml(text, {.stop = &stop}, &sink).verdict, stopping ? kStopped : unstopped);
    }
  }
}

// The body has been judged by then, so that only the making of its tree is left to stop.
TEST(Xml, AStopEndsTheMakingOfATree) {
  const std::string body = xml("<a>" + repeat("<b c='1'/>", 200'000) + "</a>");
  std::atomic<bool> stop = false;
  const MessageBody judged(body, &stop);
  ASSERT_EQ(judged.firstName(), "a");
  stop = true;
  EXPECT_FALSE(judged.find("a"));
}

// Once the tree of one long element is made, a stop ends a walk of its children, the search for
// the last of them, and the mending of its texts where they stand, however long they are.
TEST(Xml, AStopEndsAWalkOfElementsAndTheMendingOfATextWhereTheyStand) {
  constexpr std::size_t kChildren = 100'000;
  const std::string bad(1'000'000, '\xff');
  const std::string good = repeat("\xc3\xa9", 500'000);
  // A character whose reference has a million digits.
  const std::string reference = "&#" + std::string(1'000'000, '0') + "65;";
  const std::string body = xml("<a><b n='" + bad + "' g='" + good + "'>" +
                               repeat("<c/>", static_cast<int>(kChildren)) + "<d/></b></a>");
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped);
    std::atomic<bool> stop = false;
    const MessageBody read(body, &stop);
    const XmlReader element = read.find("a").child("b");
    ASSERT_TRUE(element);
    stop = stopped;
    const std::size_t children = element.children("c").size();
    const bool last = static_cast<bool>(element.child("d"));
    std::string mended, valid;
    element.read("n", mended);
    element.read("g", valid);
    std::string room(reference.size(), '\0');
    const std::size_t decoded = attributeValue(bad, true, room.data(), &stop);
    const std::size_t taken = attributeValue(bad, false, room.data(), &stop);
    const std::string referred(room.data(), attributeValue(reference, true, room.data(), &stop));
    const std::size_t measured = validUtf8Length(bad, &stop);
    std::string copied(3 * bad.size(), '\0');
    copyValidUtf8(bad, copied.data(), &stop);
    const std::size_t written = std::min(copied.find('\0'), copied.size());
    // A stop leaves each of them short of the whole.
    const auto expectWhole = [&](std::size_t got, std::size_t whole) {
      if (stopped) {
        EXPECT_LT(got, whole);
      } else {
        EXPECT_EQ(got, whole);
      }
    };
    expectWhole(children, kChildren);
    EXPECT_NE(last, stopped);
    // A field that the stop has come before is left as it was.
    EXPECT_EQ(mended.size(), stopped ? 0 : 3 * bad.size());
    EXPECT_EQ(valid.size(), stopped ? 0 : good.size());
    expectWhole(decoded, bad.size());
    expectWhole(taken, bad.size());
    EXPECT_EQ(referred, stopped ? "" : "A");
    expectWhole(measured, 3 * bad.size());
    expectWhole(written, 3 * bad.size());
  }
}

// Nodes of other kinds and names may stand between two elements of a name, up to the node limit:
// the walk to the next of a name looks at the stop at each one that it passes.
TEST(Xml, AWalkToTheNextElementOfANameSeesAStopAtEachNodeThatItPasses) {
  // A node that is no element, which notes that the walk has looked at it, and may set the stop
  // then.
  struct Looked final : TiXmlComment {
    Looked(bool& flag, std::atomic<bool>* stopping) : looked(flag), stop(stopping) {}
    const TiXmlElement* ToElement() const override {
      looked = true;
      if (stop) *stop = true;
      return nullptr;
    }
    TiXmlElement* ToElement() override {
      std::as_const(*this).ToElement();
      return nullptr;
    }
    bool& looked;
    std::atomic<bool>* stop;
  };
  for (const bool stopping : {false, true}) {
    SCOPED_TRACE(stopping);
    std::atomic<bool> stop = false;
    bool first = false;
    bool second = false;
    XmlTree tree;
    PooledElement& list = *PooledElement::make(tree.pool(), "a");
    tree.LinkEndChild(&list);
    list.LinkEndChild(PooledElement::make(tree.pool(), "t"));
    list.LinkEndChild(new Looked(first, stopping ? &stop : nullptr));
    list.LinkEndChild(new Looked(second, nullptr));
    list.LinkEndChild(PooledElement::make(tree.pool(), "x"));
    list.LinkEndChild(PooledElement::make(tree.pool(), "t"));
    stop = false;
    EXPECT_EQ(XmlReader(&list, &stop).children("t").size(), stopping ? 1u : 2u);
    EXPECT_TRUE(first);
    EXPECT_EQ(second, !stopping);
  }
}

// A stop that has come ends the reading of every kind of value, by the bytes passed, however little
// they make: a text is left as it was, and a number means nothing.
TEST(Xml, AStopEndsTheReadingOfEveryKindOfValue) {
  constexpr std::size_t kRun = 4 * StopCheck::kBytesBetween;
  const std::string blanks(kRun, ' ');
  const std::string body = xml("<a t='" + std::string(kRun, '\xff') + "' i='" + blanks + "5' f='" +
                               blanks + "1' s='" + blanks + "2'/>");
  const struct {
    const char* what;
    std::function<std::int64_t(const XmlReader&)> read;
    std::int64_t whole;
  } cases[] = {
      {"a text",
       [](const XmlReader& a) {
         std::string text;
         a.read("t", text);
         return static_cast<std::int64_t>(text.size());
       },
       3 * kRun},
      {"a text of a store",
       [](const XmlReader& a) {
         std::pmr::string text;
         a.read("t", text);
         return static_cast<std::int64_t>(text.size());
       },
       3 * kRun},
      {"a number",
       [](const XmlReader& a) {
         std::int16_t number = 0;
         a.read("i", number);
         return std::int64_t{number};
       },
       5},
      {"a wide number",
       [](const XmlReader& a) {
         std::int64_t number = 0;
         a.readInt64("i", number);
         return number;
       },
       5},
      {"a flag",
       [](const XmlReader& a) {
         std::uint8_t flag = 0;
         a.readFlag("f", flag);
         return std::int64_t{flag};
       },
       1},
      {"a status",
       [](const XmlReader& a) {
         std::int32_t status = 0;
         a.readStatus("s", status);
         return std::int64_t{status};
       },
       2},
  };
  for (const bool stopped : {false, true}) {
    std::atomic<bool> stop = false;
    const MessageBody parsed(body, &stop);
    const XmlReader a = parsed.find("a");
    ASSERT_TRUE(a);
    stop = stopped;
    for (const auto& [what, read, whole] : cases) {
      EXPECT_EQ(read(a), stopped ? 0 : whole) << what << (stopped ? " stopped" : "");
    }
  }
}

// What a reader sees of an element: its name, the attributes a, b and c, and its children.
std::string describe(const XmlReader& element) {
  std::string text(element.name());
  for (const char* name : {"a", "b", "c"}) {
    const char* value = element.attribute(name);
    text += std::string(" ") + name + "=" + (value ? value : "-");
  }
  text += " [";
  for (const XmlReader child : element.children()) text += describe(child) + ";";
  return text + "]";
}

// Each child of a list reads as it would alone, whatever the shape of the one before it.
TEST(Xml, EachChildOfAListReadsAsItsOwnTree) {
  const std::string children[] = {
      "<x a='1' b='2'/>",
      "<x a='3' b='4'/>",
      "<x a='5'/>",
      "<x a='6' b='7' c='8'/>",
      "<x b='9' a='10'/>",
      "<y a='11'/>",
      "<x a='12'><y b='13'/></x>",
      "<x a='14'><y b='15'/></x>",
      "<x a='16'><y b='17'/><y c='18'/></x>",
      "<x a='19'><y b='20'/></x>",
      "<x a='21'><z/></x>",
      "<x a='22'><z><y/></z></x>",
      "<x a='23'/>",
      "<x a='&amp;&#65;' b=24/>",
      "<x a='25' b='26'/>",
  };
  std::string list = "<list>";
  for (const std::string& child : children) list += child;
  const std::string body = xml(list + "</list>");
  std::vector<std::string> seen;
  ASSERT_TRUE(MessageBody(body).forEachChild("list", [&](const XmlReader& child, std::size_t) {
    seen.push_back(describe(child));
    return true;
  }));
  ASSERT_EQ(seen.size(), std::size(children));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const std::string alone = xml(children[i]);
    EXPECT_EQ(seen[i], describe(MessageBody(alone).find())) << children[i];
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
