// The update step and the life of states: when builds happen, which state a place keeps, and
// when a state is disposed.
#include <ui/core/ambient.h>
#include <ui/core/stateful_component.h>
#include <ui/layout/flex.h>
#include <ui/painting/text.h>
#include "ui_fixture.h"

#include <map>

namespace engine::ui {
namespace {

using testing::UiFixture;

// What a test sees of one counter's state from outside.
struct Probe {
  // Raised on each build of the counter or reader that holds this probe.
  int builds = 0;
  // The test keeps the probe alive through its own pointer, so the count can still be read after
  // the state is gone.
  int disposes = 0;
  // Installed by a state's initState and therefore empty before mounting. A counter adds the
  // number to its count, while the provider below takes it as its new value.
  std::function<void(int)> add;
};

class Counter final : public StatefulComponent {
 public:
  // The key goes to the base class, where it identifies the component among its siblings; without
  // one, the position decides.
  Counter(std::string name, std::shared_ptr<Probe> probe, Key key = {})
      : StatefulComponent(std::move(key)), name(std::move(name)), probe(std::move(probe)) {}
  std::unique_ptr<StateBase> createState() const override;

  const std::string name;
  const std::shared_ptr<Probe> probe;
};

class CounterState final : public State<Counter> {
 public:
  void initState() override {
    // Captures the state by plain pointer, which is why dispose() clears the callback. The count
    // changes at once inside setState, and the rebuild follows with the next frame.
    component().probe->add = [this](int n) { setState([&] { count_ += n; }); };
  }
  ComponentRef build(BuildPlace&) override {
    ++component().probe->builds;
    // The name comes from the current component and the count from the state, so the text shows
    // which state a component was matched with.
    return text(component().name + ": " + std::to_string(count_));
  }
  void dispose() override {
    ++component().probe->disposes;
    // After this, a test can see from the empty callback that the state is gone, and cannot call
    // into it.
    component().probe->add = nullptr;
  }

 private:
  int count_ = 0;
};

// Stands below CounterState because make_unique needs the complete type.
std::unique_ptr<StateBase> Counter::createState() const { return std::make_unique<CounterState>(); }

// A parent whose list of counters the test rearranges through setState.
struct HostControl {
  // Filled in when the host's state mounts, so a test calls start() before it. It replaces the
  // whole list of names.
  std::function<void(std::vector<std::string>)> show;
  // Kept by name outside the tree, so a counter that goes and comes back reports to the same
  // probe.
  std::map<std::string, std::shared_ptr<Probe>> probes;
  // Read at build time; a test that wants unkeyed children clears it before the first names are
  // shown.
  bool keyed = true;
};

class Host final : public StatefulComponent {
 public:
  explicit Host(std::shared_ptr<HostControl> control) : control(std::move(control)) {}
  std::unique_ptr<StateBase> createState() const override;
  const std::shared_ptr<HostControl> control;
};

class HostState final : public State<Host> {
 public:
  void initState() override {
    component().control->show = [this](std::vector<std::string> names) {
      setState([&] { names_ = std::move(names); });
    };
  }
  ComponentRef build(BuildPlace&) override {
    Children children;
    for (const std::string& name : names_) {
      // operator[] adds an empty pointer for a new name and the next line fills it. A known name
      // keeps its probe and the counts in it.
      auto& probe = component().control->probes[name];
      if (!probe) probe = std::make_shared<Probe>();
      // With keys, a state follows its name through reordering. With empty keys, children are
      // matched by position.
      children.push_back(make<Counter>(name, probe, component().control->keyed ? Key(name) : Key()));
    }
    return column(std::move(children));
  }

 private:
  // Empty at first, so the host starts without counters until show() is called.
  std::vector<std::string> names_;
};

std::unique_ptr<StateBase> Host::createState() const { return std::make_unique<HostState>(); }

class RebuildTest : public UiFixture {};

TEST_F(RebuildTest, ManyUpdatesBeforeAFrameRebuildOnceJustBeforeIt) {
  auto probe = std::make_shared<Probe>();
  start(make<Counter>("n", probe));
  ASSERT_EQ(probe->builds, 1);

  // Three calls add up to 1 + 2 + 3 = 6, yet lead to a single rebuild, which raises the build
  // count from 1 to 2.
  probe->add(1);
  probe->add(2);
  probe->add(3);
  EXPECT_EQ(probe->builds, 1) << "the change applies at once, the rebuild waits for the frame";
  EXPECT_TRUE(embedder().frameRequested());

  EXPECT_TRUE(frame());
  EXPECT_EQ(probe->builds, 2);
  EXPECT_NE(semantics().find("n: 6"), nullptr) << semantics().describe();

  // Rules out a rebuild that asks for another frame by itself, which would keep the program
  // drawing while idle.
  EXPECT_FALSE(frame()) << "nothing changed, so no frame was asked for";
  EXPECT_EQ(probe->builds, 2);
}

TEST_F(RebuildTest, StateSurvivesParentRebuildsAndIsDisposedWhenItsPlaceGoes) {
  auto control = std::make_shared<HostControl>();
  start(make<Host>(control));
  control->show({"a"});
  frame();
  auto a = control->probes["a"];
  // Gives the state a count other than its initial 0, so a kept state can be told from a new one.
  a->add(4);
  frame();

  control->show({"a"});  // the parent builds a new Counter component for the same place
  frame();
  EXPECT_NE(semantics().find("a: 4"), nullptr) << semantics().describe();
  EXPECT_EQ(a->disposes, 0);

  // An empty list removes the counter's place, and its state is disposed during the next frame.
  control->show({});
  frame();
  EXPECT_EQ(a->disposes, 1);
  EXPECT_EQ(a->add, nullptr);

  control->show({"a"});
  frame();
  EXPECT_NE(semantics().find("a: 0"), nullptr) << "a place that comes back starts with a new state";
}

TEST_F(RebuildTest, KeyedChildrenKeepTheirStatesWhenReordered) {
  auto control = std::make_shared<HostControl>();
  start(make<Host>(control));
  control->show({"a", "b", "c"});
  frame();
  // Three different counts make it visible which state ends up under which name.
  control->probes["a"]->add(1);
  control->probes["b"]->add(2);
  control->probes["c"]->add(3);
  frame();

  control->show({"c", "a", "b"});
  frame();
  // Taken in tree order, so the indices below check the order of the children as well as their
  // counts.
  auto texts = semantics().withRole(SemanticsRole::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].label, "c: 3");
  EXPECT_EQ(texts[1].label, "a: 1");
  EXPECT_EQ(texts[2].label, "b: 2");
  EXPECT_GT(texts[1].rect.y, texts[0].rect.y) << "moved in layout too";

  // Removes the middle child of c, a, b. Only its state may go, and b has to keep its count
  // although its position changes.
  control->show({"c", "b"});
  frame();
  EXPECT_EQ(control->probes["a"]->disposes, 1);
  EXPECT_EQ(control->probes["b"]->disposes, 0);
  EXPECT_EQ(control->probes["c"]->disposes, 0);
  EXPECT_NE(semantics().find("b: 2"), nullptr);
}

TEST_F(RebuildTest, UnkeyedChildrenKeepStatesByPosition) {
  auto control = std::make_shared<HostControl>();
  control->keyed = false;
  start(make<Host>(control));
  control->show({"a", "b"});
  frame();
  control->probes["a"]->add(7);
  frame();

  // Without keys the first place keeps the first state, whatever component now stands there.
  control->show({"b", "a"});
  frame();
  auto texts = semantics().withRole(SemanticsRole::Text);
  ASSERT_EQ(texts.size(), 2u);
  // The 7 was added to a while it stood first. The state stays in the first place and now reads
  // the name b from its new component.
  EXPECT_EQ(texts[0].label, "b: 7");
  EXPECT_EQ(texts[1].label, "a: 0");
}

// Ambient data: readers rebuild when the provided value changes, and only then.
class Reader final : public StatefulComponent {
 public:
  explicit Reader(std::shared_ptr<Probe> probe) : probe(std::move(probe)) {}
  std::unique_ptr<StateBase> createState() const override;
  const std::shared_ptr<Probe> probe;
};

class ReaderState final : public State<Reader> {
 public:
  ComponentRef build(BuildPlace& context) override {
    ++component().probe->builds;
    // Looks up an int provided by an ancestor and gets null if there is none. The lookup also
    // makes this place depend on the value, so a change rebuilds it.
    const int* value = context.find<int>();
    return text("value " + (value ? std::to_string(*value) : std::string("none")));
  }
};

std::unique_ptr<StateBase> Reader::createState() const { return std::make_unique<ReaderState>(); }

class Provider final : public StatefulComponent {
 public:
  Provider(std::shared_ptr<Probe> own, ComponentRef reader) : own(std::move(own)), reader(std::move(reader)) {}
  std::unique_ptr<StateBase> createState() const override;
  const std::shared_ptr<Probe> own;
  const ComponentRef reader;  // the same component every build, so only a dependency rebuilds it
};

class ProviderState final : public State<Provider> {
 public:
  void initState() override {
    // Replaces the value instead of adding to it, which lets the test set the same value again.
    component().own->add = [this](int n) { setState([&] { value_ = n; }); };
  }
  // The reader is the identical component on each build, so a rebuild of the provider alone gives
  // no reason to rebuild it.
  ComponentRef build(BuildPlace&) override { return provide(value_, component().reader); }

 private:
  int value_ = 1;
};

std::unique_ptr<StateBase> Provider::createState() const { return std::make_unique<ProviderState>(); }

TEST_F(RebuildTest, AmbientReadersRebuildOnlyWhenTheValueChanges) {
  auto providerProbe = std::make_shared<Probe>();
  auto readerProbe = std::make_shared<Probe>();
  start(make<Provider>(providerProbe, make<Reader>(readerProbe)));
  EXPECT_NE(semantics().find("value 1"), nullptr);
  ASSERT_EQ(readerProbe->builds, 1);

  // Sets the value it already has. The provider goes through setState, but the provided value
  // compares equal and the reader is left alone.
  providerProbe->add(1);
  frame();
  EXPECT_EQ(readerProbe->builds, 1);

  // A different value reaches the reader through its dependency and causes exactly one more build.
  providerProbe->add(2);
  frame();
  EXPECT_EQ(readerProbe->builds, 2);
  EXPECT_NE(semantics().find("value 2"), nullptr) << semantics().describe();
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

TEST(RunAppTest, BindsToTheCurrentLoopAndDisposesTheTreeAtShutdown) {
  // Created before runApp, which takes no loop or embedder as an argument and binds to the one
  // that is current.
  headless::HeadlessLoop headless(testing::headlessOptions(100, 50, 2.0));
  UiOptions options;
  // Fills in both the embedder and the options, so it has to run before runApp receives the
  // options.
  testing::addTestFaces(headless.embedder, UI_TEST_FONT_DIR, options);
  auto probe = std::make_shared<Probe>();
  runApp(make<Counter>("n", probe), options);
  // The test pumps the first frame itself, and the first build is counted after it.
  ASSERT_TRUE(headless.embedder.pumpFrame());
  EXPECT_EQ(headless.embedder.lastFrameWidth(), 200) << "painted at the device scale";
  EXPECT_EQ(probe->builds, 1);

  probe->add(1);
  EXPECT_TRUE(headless.embedder.pumpFrame());
  EXPECT_EQ(probe->builds, 2);

  // Shutdown alone must dispose the mounted states. The probe belongs to the test as well, so the
  // count can be read afterwards.
  headless.embedder.shutdown();
  EXPECT_EQ(probe->disposes, 1);
}

}  // namespace
}  // namespace engine::ui
