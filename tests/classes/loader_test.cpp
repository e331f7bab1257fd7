#include "platform/classes/loader.h"

#include <gtest/gtest.h>

#include "platform/classes/component_classes.h"
#include "platform/os/error.h"

namespace orv {
namespace {

// Records what the loader does to it, in order.
std::vector<std::string> journal;

class TProbe : public TComponent {
public:
    explicit TProbe(TComponent* owner) : TComponent(owner) {}
    const char* ClassName() const override { return "TProbe"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override {
        if (name == "Size") size = value.asInt(name);
        else TComponent::SetProperty(name, value);
    }
    void SetEvent(const std::string& name, TNotifyEvent handler) override {
        if (name == "OnPoke") onPoke = std::move(handler);
        else TComponent::SetEvent(name, std::move(handler));
    }
    void SetParentComponent(TComponent* parent) override { enclosing = parent; }
    void Loaded() override { journal.push_back("loaded " + Name()); }

    int size = 0;
    TNotifyEvent onPoke;
    TComponent* enclosing = nullptr;
};

class TOther : public TComponent {
public:
    explicit TOther(TComponent* owner) : TComponent(owner) {}
    const char* ClassName() const override { return "TOther"; }
    void Loaded() override { journal.push_back("loaded " + Name()); }
};

class TRoot : public TComponent {
public:
    TRoot() : TComponent(nullptr) {
        RegisterField("Outer", Outer);
        RegisterField("Inner", Inner);
        RegisterHandler("OuterPoke", [this](TObject* sender) { poked = sender; });
    }
    const char* ClassName() const override { return "TRoot"; }
    void SetProperty(const std::string& name, const PropertyValue& value) override {
        if (name == "Title") title = value.asString(name);
        else TComponent::SetProperty(name, value);
    }
    void Loaded() override { journal.push_back("loaded root"); }

    TProbe* Outer = nullptr;
    TProbe* Inner = nullptr;
    TObject* poked = nullptr;
    std::string title;
};

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        RegisterClass<TProbe>("TProbe");
        RegisterClass<TOther>("TOther");
    }
};

const char kLayout[] = R"(
component Root TRoot
  Title = "hello"
  component Outer TProbe
    Size = 3
    OnPoke = OuterPoke
    component Inner TProbe
      Size = 4
    end
  end
  component Last TOther
  end
end
)";

TEST_F(LoaderTest, BuildsComponentsInLayoutOrderAndBindsByName) {
    TRoot root;
    LoadFromLayout(root, ParseLayout(kLayout));

    EXPECT_EQ(root.Name(), "Root");
    EXPECT_EQ(root.title, "hello");
    // Every component is owned by the root, enclosed by the one around it.
    ASSERT_NE(root.Outer, nullptr);
    ASSERT_NE(root.Inner, nullptr);
    EXPECT_EQ(root.FindComponent("Outer"), root.Outer);
    EXPECT_EQ(root.FindComponent("Inner"), root.Inner);
    const TComponent* last = root.FindComponent("Last");
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->ClassName(), "TOther");
    EXPECT_EQ(root.Outer->FindComponent("Inner"), nullptr);
    EXPECT_EQ(root.Inner->enclosing, root.Outer);
    EXPECT_EQ(root.Outer->enclosing, &root);
    EXPECT_EQ(root.Outer->size, 3);
    EXPECT_EQ(root.Inner->size, 4);
    // Handlers are the root's, found by the name the layout gives.
    ASSERT_TRUE(root.Outer->onPoke);
    root.Outer->onPoke(root.Outer);
    EXPECT_EQ(root.poked, root.Outer);
    EXPECT_FALSE(root.Inner->onPoke);
    // Loaded runs once all exist: the three components in creation order, the root last.
    EXPECT_EQ(journal, (std::vector<std::string>{"loaded Outer", "loaded Inner", "loaded Last", "loaded root"}));
}

TEST_F(LoaderTest, RefusesWhatDoesNotFit) {
    const char* const cases[] = {
        "component Root TOtherRoot\nend\n",                                                   // wrong root class
        "component Root TRoot\n  Colour = 1\nend\n",                                          // unknown property
        "component Root TRoot\n  component Outer TNoSuchClass\n  end\nend\n",                 // unknown class
        "component Root TRoot\n  component Outer TProbe\n    OnPoke = Missing\n  end\nend\n",  // unknown handler
        "component Root TRoot\n  component Outer TProbe\n    OnNothing = OuterPoke\n  end\nend\n",  // event
        "component Root TRoot\n  component Outer TProbe\n    Size = \"3\"\n  end\nend\n",     // wrong kind
        "component Root TRoot\n  component Outer TProbe\n  end\nend\n",                       // field Inner unbound
        "component Root TRoot\n  component Outer TOther\n  end\nend\n",                       // field of other kind
        "component Root TRoot\n  component Outer TProbe\n  end\n  component Outer TProbe\n  end\nend\n",  // twice
    };
    for (const char* text : cases) {
        TRoot root;
        EXPECT_THROW(LoadFromLayout(root, ParseLayout(text)), Error) << text;
    }
}

TEST_F(LoaderTest, DestroysOwnedComponentsLastCreatedFirst) {
    static std::vector<std::string> destroyed;
    struct TTracked : TComponent {
        explicit TTracked(TComponent* owner) : TComponent(owner) {}
        ~TTracked() override { destroyed.push_back(Name()); }
        const char* ClassName() const override { return "TTracked"; }
    };
    RegisterClass<TTracked>("TTracked");
    destroyed.clear();
    {
        TRoot root;
        root.RegisterField("Outer", root.Outer);  // replaced by the layout below
        const char layout[] =
            "component Root TRoot\n"
            "  component Outer TProbe\n    component Inner TProbe\n    end\n  end\n"
            "  component First TTracked\n  end\n  component Second TTracked\n  end\nend\n";
        LoadFromLayout(root, ParseLayout(layout));
    }
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Second", "First"}));
}

TEST(GlobalComponentTest, ResolvesRootAndComponentReferences) {
    RegisterClass<TProbe>("TProbe");
    TRoot root;
    LoadFromLayout(root, ParseLayout("component DM TRoot\n  component Outer TProbe\n    component Inner TProbe\n"
                                     "    end\n  end\nend\n"));
    RegisterGlobalComponent(root);
    EXPECT_EQ(ResolveComponentReference("DM"), &root);
    EXPECT_EQ(ResolveComponentReference("dm.inner"), root.Inner);  // names ignore letter case
    EXPECT_EQ(ResolveComponentReference("DM.Nothing"), nullptr);
    EXPECT_EQ(ResolveComponentReference("Other.Inner"), nullptr);
    UnregisterGlobalComponent(root);
    EXPECT_EQ(ResolveComponentReference("DM.Inner"), nullptr);
}

}  // namespace
}  // namespace orv
