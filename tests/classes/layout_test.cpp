#include "platform/classes/layout.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/os/error.h"

namespace orv {
namespace {

const LayoutProperty& prop(const LayoutNode& node, const std::string& name) {
    for (const auto& p : node.properties)
        if (p.name == name) return p;
    throw std::runtime_error("no property " + name);
}

TEST(LayoutTest, ReadsEveryKindOfValue) {
    const LayoutNode root = ParseLayout(R"(
# comment line
component Form1 TForm1
  Caption = "a \"quoted\" \\ text \xC7\xe3o"   # trailing comment
  Left = -11
  Top = 0
  Enabled = False
  Visible = True
  OnCreate = FormCreate
  SQLConnection = DM.SQLConnection1
  Font.Style = [fsBold, fsItalic]
  Empty = []
  Params = (
    "DriverName=Interbase"
    "Password="
  )
  NoLines = ()
end
)");
    EXPECT_EQ(root.name, "Form1");
    EXPECT_EQ(root.className, "TForm1");
    EXPECT_EQ(prop(root, "Caption").value.asString("Caption"), "a \"quoted\" \\ text \xC7\xE3o");
    EXPECT_EQ(prop(root, "Left").value.asInt("Left"), -11);
    EXPECT_EQ(prop(root, "Top").value.asInt("Top"), 0);
    EXPECT_FALSE(prop(root, "Enabled").value.asBool("Enabled"));
    EXPECT_TRUE(prop(root, "Visible").value.asBool("Visible"));
    EXPECT_EQ(prop(root, "OnCreate").value.asIdentifier("OnCreate"), "FormCreate");
    EXPECT_EQ(prop(root, "SQLConnection").value.asIdentifier("x"), "DM.SQLConnection1");
    EXPECT_EQ(prop(root, "Font.Style").value.asSet("x"), (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_TRUE(prop(root, "Empty").value.asSet("x").empty());
    EXPECT_EQ(prop(root, "Params").value.asLines("x"), (std::vector<std::string>{"DriverName=Interbase", "Password="}));
    EXPECT_TRUE(prop(root, "NoLines").value.asLines("x").empty());
    // Properties keep their order.
    EXPECT_EQ(root.properties.front().name, "Caption");
    EXPECT_EQ(root.properties.back().name, "NoLines");
}

TEST(LayoutTest, NestsComponentsInOrder) {
    const LayoutNode root = ParseLayout(
        "component F TF\n"
        "  component A TA\n"
        "    component A1 TX\n    end\n"
        "  end\n"
        "  X = 1\n"
        "  component B TB\n  end\n"
        "end\n");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].name, "A");
    EXPECT_EQ(root.children[0].children.at(0).className, "TX");
    EXPECT_EQ(root.children[1].name, "B");
    EXPECT_EQ(prop(root, "X").value.asInt("X"), 1);
}

TEST(LayoutTest, WholeNumbersReachTheLimitsOf64Bits) {
    const LayoutNode root =
        ParseLayout("component F TF\n  Low = -9223372036854775808\n  High = 9223372036854775807\n  Zero = -0\nend\n");
    EXPECT_EQ(prop(root, "Low").value.number, LLONG_MIN);
    EXPECT_EQ(prop(root, "High").value.number, LLONG_MAX);
    EXPECT_EQ(prop(root, "Zero").value.number, 0);
}

TEST(LayoutTest, TypedReadsRefuseOtherKinds) {
    const LayoutNode root = ParseLayout("component F TF\n  Left = \"12\"\n  Big = 99999999999\nend\n");
    EXPECT_THROW(prop(root, "Left").value.asInt("Left"), Error);
    EXPECT_THROW(prop(root, "Big").value.asInt("Big"), Error);
    EXPECT_THROW(prop(root, "Left").value.asBool("Left"), Error);
}

struct Malformed {
    const char* text;
    const char* line;  // the line the message must name
};

void PrintTo(const Malformed& m, std::ostream* os) { *os << '"' << m.text << '"'; }

class MalformedLayoutTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedLayoutTest, NamesTheLine) {
    try {
        ParseLayout(GetParam().text);
        FAIL() << "accepted: " << GetParam().text;
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(std::string("line ") + GetParam().line), std::string::npos)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedLayoutTest,
                         ::testing::Values(Malformed{"", "1"},                                   // no component
                                           Malformed{"component F TF\n", "2"},                   // no end
                                           Malformed{"component F\nend\n", "2"},                 // no class
                                           Malformed{"component F TF\n X 1\nend", "2"},           // no "="
                                           Malformed{"component F TF\n X = \"open\nend", "2"},    // open string
                                           Malformed{"component F TF\n X = \"\\q\"\nend", "2"},   // bad escape
                                           Malformed{"component F TF\n X = [a b]\nend", "2"},     // no comma
                                           Malformed{"component F TF\n X = (\"a\" 1)\nend", "2"}, // not a line
                                           Malformed{"component F TF\n X = \nend", "3"},          // no value
                                           Malformed{"component F TF\nend\nend", "3"},            // extra text
                                           Malformed{"component F TF\n X = -\nend", "2"},         // lone minus
                                           Malformed{"component F TF\n X = 9223372036854775808\nend", "2"},   // too big
                                           Malformed{"component F TF\n X = -9223372036854775809\nend", "2"},  // too small
                                           Malformed{"component F TF\n X = @\nend", "2"}));       // stray char

}  // namespace
}  // namespace orv
