// Scenes without drawing: entities, the shown set, failures reported through
// the host, clip planes and texture names.
#include <cmath>
#include <functional>

#include "LuminarTestSupport.h"

using namespace lumtest;
using Luminar::Handle;
using Luminar::Scene;

namespace {

class LuminarScene : public LuminarTest {
 protected:
  Handle Make(Scene& s) { return s.CreateMeshEntity(Triangle(0, 0, 1, 0, 0, 1, 0, {255, 0, 0}, true)); }
};

TEST_F(LuminarScene, EntitiesExistFromCreationAndShowWhileAdded) {
  Scene s;
  Handle h = Make(s);
  ASSERT_FALSE(h.is_null());
  EXPECT_TRUE(s.Exists(h));
  EXPECT_FALSE(s.IsShown(h)) << "a new entity is not shown before it is added";
  EXPECT_TRUE(s.Add(h));
  EXPECT_TRUE(s.Add(h)) << "adding again is harmless";
  EXPECT_TRUE(s.IsShown(h));
  EXPECT_TRUE(s.Remove(h));
  EXPECT_FALSE(s.IsShown(h));
  EXPECT_TRUE(s.Exists(h)) << "a removed entity still exists";
  EXPECT_TRUE(s.Destroy(h));
  EXPECT_FALSE(s.Exists(h));
  EXPECT_EQ(s.EntityCount(), 0u);
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

TEST_F(LuminarScene, CopiesShareTheScene) {
  Scene s;
  Scene copy = s;
  Handle h = Make(copy);
  EXPECT_TRUE(s.Exists(h));
  EXPECT_TRUE(s == copy);
  EXPECT_FALSE(s == Scene()) << "a new scene is another scene";
  EXPECT_TRUE(Scene(0) == Scene(0));
  EXPECT_TRUE(Scene(0).is_null());
  EXPECT_FALSE(s.is_null());
  EXPECT_THROW(Scene(1), std::invalid_argument);
}

// Operations on handles that name nothing in the scene: each is refused,
// reported through the host, and changes nothing.
TEST_F(LuminarScene, OperationsOnMissingEntitiesAreReported) {
  Scene s, other;
  Handle mine = Make(s);
  Handle theirs = Make(other);
  struct Case {
    const char* what;
    std::function<bool()> op;
    const char* message;
  } cases[] = {
      {"remove a null handle", [&] { return s.Remove(Handle()); }, "Remove: the handle is null"},
      {"add another scene's entity", [&] { return s.Add(theirs); }, "does not exist"},
      {"remove another scene's entity", [&] { return s.Remove(theirs); }, "does not exist"},
      {"destroy another scene's entity", [&] { return s.Destroy(theirs); }, "does not exist"},
      {"remove from the null scene", [&] { return Scene(0).Remove(mine); }, "Remove: the scene is null"},
      {"add to the null scene", [&] { return Scene(0).Add(mine); }, "Add: the scene is null"},
  };
  for (auto& c : cases) {
    host.messages.clear();
    EXPECT_FALSE(c.op()) << c.what;
    EXPECT_TRUE(host.Saw(c.message)) << c.what << ": " << (host.messages.empty() ? "" : host.messages[0]);
  }
  EXPECT_TRUE(other.Exists(theirs)) << "the other scene's entity is untouched";
  EXPECT_FALSE(other.IsShown(theirs));
  EXPECT_TRUE(s.Exists(mine));
}

// A display object that outlives its scene's contents (the model was closed
// and its scene emptied, or its entity destroyed already) removes and
// destroys its entity: both are reported and answered false.
TEST_F(LuminarScene, RemovingFromADestroyedSceneIsReported) {
  Scene s;
  Handle h = Make(s);
  ASSERT_TRUE(s.Add(h));
  s.Clear();
  EXPECT_EQ(s.EntityCount(), 0u);
  EXPECT_FALSE(s.Remove(h));
  EXPECT_FALSE(s.Destroy(h));
  EXPECT_TRUE(host.Saw("Remove: entity " + h.to_string() + " does not exist"));
  EXPECT_TRUE(host.Saw("Destroy: entity " + h.to_string() + " does not exist"));

  Handle g = Make(s);
  ASSERT_TRUE(s.Destroy(g));
  host.messages.clear();
  EXPECT_FALSE(s.Destroy(g)) << "destroying twice";
  EXPECT_FALSE(s.Add(g));
  EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(LuminarScene, MalformedMeshesMakeNoEntity) {
  Scene s;
  auto bad = [](auto change) {
    Luminar::MeshData m = Triangle(0, 0, 1, 0, 0, 1, 0, {0, 0, 0}, true);
    change(m);
    return m;
  };
  struct Case {
    const char* what;
    Luminar::MeshData mesh;
    const char* message;
  } cases[] = {
      {"index beyond the vertices", bad([](auto& m) { m.indices[2] = 3; }), "beyond the vertices"},
      {"partial triangle", bad([](auto& m) { m.indices.pop_back(); }), "whole number of triangles"},
      {"partial vertex", bad([](auto& m) { m.positions.pop_back(); }), "whole number of vertices"},
      {"short normals", bad([](auto& m) { m.normals = {0, 0, 1}; }), "normals do not match"},
      {"short colours", bad([](auto& m) { m.colors.pop_back(); }), "colours do not match"},
      {"not a number", bad([](auto& m) { m.positions[4] = std::nanf(""); }), "not a finite number"},
  };
  for (auto& c : cases) {
    host.messages.clear();
    EXPECT_TRUE(s.CreateMeshEntity(c.mesh).is_null()) << c.what;
    EXPECT_TRUE(host.Saw(c.message)) << c.what;
  }
  EXPECT_EQ(s.EntityCount(), 0u);
  EXPECT_TRUE(Scene(0).CreateMeshEntity(Triangle(0, 0, 1, 0, 0, 1, 0, {}, true)).is_null());
}

TEST_F(LuminarScene, ClipPlanesAreReplacedAsAWhole) {
  Scene s;
  EXPECT_TRUE(s.ClipPlanes().empty());
  ASSERT_TRUE(s.UpdateClipPlanes({{1, 0, 0, -2, true}, {0, 1, 0, 0, false}}, {Luminar::Material{}}));
  ASSERT_EQ(s.ClipPlanes().size(), 2u);
  EXPECT_EQ(s.ClipPlanes()[0].d, -2);
  EXPECT_FALSE(s.ClipPlanes()[1].active);
  EXPECT_EQ(s.ClipPlaneMaterials().size(), 1u);
  ASSERT_TRUE(s.UpdateClipPlanes({}, {}));
  EXPECT_TRUE(s.ClipPlanes().empty());
  EXPECT_FALSE(Scene(0).UpdateClipPlanes({}, {}));
}

TEST_F(LuminarScene, TextureNamesStayInsideTheImageDirectory) {
  Scene s;
  ASSERT_TRUE(s.SetImageDir("/tmp/textures/"));
  EXPECT_EQ(s.ImageDir(), "/tmp/textures/");
  EXPECT_TRUE(s.ReplaceTextureImage("WOOD.PNG"));
  EXPECT_TRUE(s.ReplaceTextureImage("BRICK.JPG"));
  EXPECT_TRUE(s.ReplaceTextureImage("WOOD.PNG"));
  EXPECT_EQ(s.TextureImageNames(), (std::vector<std::string>{"BRICK.JPG", "WOOD.PNG"}));
  for (const char* bad : {"", ".", "..", "../secret.png", "/etc/passwd", "sub/x.png", "..\\x.png"}) {
    host.messages.clear();
    EXPECT_FALSE(s.ReplaceTextureImage(bad)) << bad;
    EXPECT_TRUE(host.Saw("is not a file name in the image directory")) << bad;
  }
  EXPECT_EQ(s.TextureImageNames().size(), 2u);
  s.RemoveAllTextureImages();
  EXPECT_TRUE(s.TextureImageNames().empty());
  EXPECT_EQ(s.ImageDir(), "/tmp/textures/") << "the directory stays";
}

// ---- the host interface ----

TEST(LuminarHost, ApplicationsBindTheirHostsInNestingOrder) {
  RecordingHost outer, inner;
  EXPECT_EQ(Luminar::Application::Host(), nullptr);
  {
    Luminar::Application a(&outer);
    EXPECT_EQ(Luminar::Application::Host(), &outer);
    {
      Luminar::Application b(&inner);
      EXPECT_EQ(Luminar::Application::Host(), &inner);
      Luminar::ReportMessage("entity %d of %s", 7, "scene");
    }
    EXPECT_EQ(Luminar::Application::Host(), &outer);
    Luminar::ReportMessage("after");
  }
  EXPECT_EQ(Luminar::Application::Host(), nullptr);
  EXPECT_EQ(inner.messages, (std::vector<std::string>{"entity 7 of scene"}));
  EXPECT_EQ(outer.messages, (std::vector<std::string>{"after"}));
}

TEST(LuminarHost, OutsideTextReachesTheHostOnlyAsAnArgument) {
  RecordingHost h;
  Luminar::Application a(&h);
  Scene s;
  s.ReplaceTextureImage("../%s%n%x");
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_NE(h.messages[0].find("\"../%s%n%x\""), std::string::npos) << h.messages[0];
}

}  // namespace
