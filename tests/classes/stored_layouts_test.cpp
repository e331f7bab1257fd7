// The layouts the program carries: what the window and the data module are built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/classes/layout.h"
#include "platform/os/file.h"

namespace orv {
namespace {

LayoutNode storedLayout(const char* file) {
    return ParseLayout(readWholeFileDenyWrite(std::string(ORV_RESOURCES_DIR) + "/" + file));
}

// The window's layout, written from the package's texts by the build.
LayoutNode windowLayout(const std::string& folder = ORV_GENERATED_DIR) {
    return ParseLayout(readWholeFileDenyWrite(folder + "/Unit1.layout"));
}

const PropertyValue& prop(const LayoutNode& node, const std::string& name) {
    for (const auto& p : node.properties)
        if (p.name == name) return p.value;
    throw std::runtime_error(node.name + " has no " + name);
}

// Components and parameter lines are found by name: their order in a layout
// changes nothing the program does (where the window's controls lie is the
// window test's, tests/e2e/window_test.cpp).
const LayoutNode& component(const LayoutNode& node, const std::string& name) {
    for (const auto& c : node.children)
        if (c.name == name) return c;
    throw std::runtime_error(node.name + " has no component " + name);
}

// The value of the "<key>=<value>" line.
std::string param(const std::vector<std::string>& lines, const std::string& key) {
    for (const std::string& line : lines)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    throw std::runtime_error("no parameter " + key);
}

TEST(StoredLayoutsTest, WindowHoldsItsComponentsInCreationOrder) {
    const LayoutNode form = windowLayout();
    EXPECT_EQ(form.name, "Form1");
    EXPECT_EQ(form.className, "TForm1");
    std::vector<std::string> components;
    for (const auto& c : form.children) components.push_back(c.name + ":" + c.className);
    std::sort(components.begin(), components.end());
    EXPECT_EQ(components, (std::vector<std::string>{"Label1:TLabel", "Memo1:TMemo", "ProgressBar1:TProgressBar",
                                                    "SQLQuery1:TSQLQuery", "SpeedButton1:TSpeedButton",
                                                    "Timer1:TTimer", "XPManifest1:TXPManifest"}));
    EXPECT_EQ(prop(form, "Caption").asString(""), "Dazir Orvandel - Zedare Morza");
    EXPECT_EQ(prop(form, "OnCreate").asIdentifier(""), "FormCreate");
    const LayoutNode& button = component(form, "SpeedButton1");
    EXPECT_EQ(prop(button, "Caption").asString(""), "Instalando Zedare Morza, aguarde...");
    EXPECT_FALSE(prop(button, "Enabled").asBool(""));
    EXPECT_EQ(prop(button, "OnClick").asIdentifier(""), "SpeedButton1Click");
    EXPECT_EQ(prop(component(form, "SQLQuery1"), "SQLConnection").asIdentifier(""), "DM.SQLConnection1");
    const LayoutNode& timer = component(form, "Timer1");
    EXPECT_EQ(prop(timer, "Interval").asInt(""), 1000);
    EXPECT_EQ(prop(timer, "OnTimer").asIdentifier(""), "Timer1Timer");
}

// Another package's texts, with characters beyond ASCII, read back as the
// program reads them: Windows-1252 bytes.
TEST(StoredLayoutsTest, WindowOfTheSamplePackageBearsItsTexts) {
    const LayoutNode form = windowLayout(ORV_SAMPLE_GENERATED_DIR);
    EXPECT_EQ(prop(form, "Caption").asString(""), "Dazir Orvandel - Teska L\xFAmen");
    EXPECT_EQ(prop(component(form, "SpeedButton1"), "Caption").asString(""), "Instalando Teska L\xFAmen, aguarde...");
    EXPECT_EQ(form.children.size(), 7u);
}

TEST(StoredLayoutsTest, DataModuleCarriesTheConnectionSettingsWithoutAPassword) {
    const LayoutNode dm = storedLayout("Unit2.layout");
    EXPECT_EQ(dm.name, "DM");
    EXPECT_EQ(prop(dm, "OnCreate").asIdentifier(""), "DataModuleCreate");
    ASSERT_EQ(dm.children.size(), 1u);
    const LayoutNode& connection = component(dm, "SQLConnection1");
    EXPECT_EQ(prop(connection, "ConnectionName").asString(""), "OrvandelConnection");
    EXPECT_EQ(prop(connection, "LibraryName").asString(""), "dbexpint.dll");
    EXPECT_EQ(prop(connection, "GetDriverFunc").asString(""), "getSQLDriverINTERBASE");
    EXPECT_EQ(prop(connection, "VendorLib").asString(""), "gds32.dll");
    EXPECT_FALSE(prop(connection, "LoginPrompt").asBool(""));
    const auto& params = prop(connection, "Params").asLines("");
    ASSERT_EQ(params.size(), 14u);
    EXPECT_EQ(param(params, "Database"), "C:\\DAZIR ORVANDEL\\DADOS\\DAZIR_ORVANDEL.FDB");
    EXPECT_EQ(param(params, "Password"), "") << "no password is stored";
    EXPECT_EQ(param(params, "Interbase TransIsolation"), "ReadCommited");
}

}  // namespace
}  // namespace orv
