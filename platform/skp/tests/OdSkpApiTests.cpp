// The modeller's API stand-in through its entry points, on models written by
// the test-model writer: opening and refusing, every getter with valid and
// null references, strings, counts, texture coordinates and texture writing.
#include "SUModelApi.h"
#include "kvnSkpTestModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace
{
// Asks for the length first, then copies into one byte more, since the copy ends with a
// terminator. The count leaves the terminator out, so the final resize drops it: "Wood" has length
// 4, gets 5 bytes and comes back with count 4.
std::string read(SUStringRef s)
{
  size_t length = 0;
  SUStringGetUTF8Length(s, &length);
  std::string text(length + 1, '\0');
  size_t count = 0;
  SUStringGetUTF8(s, length + 1, &text[0], &count);
  text.resize(count);
  return text;
}

// Works with any getter that fills a string reference. The string is created before the getter
// runs and released here, so callers own nothing. The getter's result code is dropped, so a
// refusal shows only through the text that comes back.
template <class Ref, class Getter> std::string stringOf(Ref ref, Getter getter)
{
  SUStringRef s = SU_INVALID;
  SUStringCreate(&s);
  getter(ref, &s);
  const std::string text = read(s);
  SUStringRelease(&s);
  return text;
}

// Holds one model per test, in a temporary directory that goes away with the fixture. openFile()
// writes straight into m_model, so a test must not open a second model while the first is open, or
// TearDown() would release just the later one. Refused files leave m_model invalid, which lets a
// test try many in a row.
class SkpApiTest : public ::testing::Test
{
protected:
  QTemporaryDir m_dir;
  SUModelRef m_model = SU_INVALID;

  void TearDown() override
  {
    if (SUIsValid(m_model))
      SUModelRelease(&m_model);
  }
  QString path(const QString& name) const { return m_dir.filePath(name); }
  SUResult open(const kvnSkpTestModel& model)
  {
    model.save(path("m.skp"));
    return openFile(path("m.skp"));
  }
  SUResult openFile(const QString& file)
  {
    // Starts at a value other than success, so after a good open the check below passes only if
    // the call wrote the status. It works both ways: a failed open must not report success either.
    SUModelLoadStatus status = SUModelLoadStatus(7);
    const SUResult r = SUModelCreateFromFileWithStatus(&m_model, file.toUtf8().constData(), &status);
    EXPECT_EQ(r == SU_ERROR_NONE, status == SUModelLoadStatus_Success);
    return r;
  }
  SUResult openText(const std::string& text)
  {
    // The bytes go out with their count, so text with a zero byte inside arrives whole. Closing
    // flushes the file before it is opened as a model, and each call truncates the same t.skp.
    QFile file(path("t.skp"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.data(), qint64(text.size()));
    file.close();
    return openFile(path("t.skp"));
  }
  SUEntitiesRef top()
  {
    SUEntitiesRef e = SU_INVALID;
    SUModelGetEntities(m_model, &e);
    return e;
  }
  std::vector<SUFaceRef> faces(SUEntitiesRef e)
  {
    // Starts at 0, so the list is empty if the count call leaves it untouched. The second call
    // reports how many references it filled in, and the list is cut to that.
    size_t n = 0;
    SUEntitiesGetNumFaces(e, &n);
    std::vector<SUFaceRef> list(n);
    SUEntitiesGetFaces(e, n, list.data(), &n);
    list.resize(n);
    return list;
  }
};

// A square with a square hole, two materials, a group and an instance.
kvnSkpTestModel sample()
{
  // The tests rely on the order here: material 0 is Red and 1 is Wood, definition 0 is the group's
  // box and 1 is the bench, and the first bench placed is visible while the second is hidden.
  kvnSkpTestModel m;
  const int red = m.material("Red", SUMaterialType_Colored, {{200, 10, 20, 255}});
  const int wood = m.material("Wood", SUMaterialType_Textured);
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::green);
  m.texture(wood, "tex/wood.png", image);
  m.materials[size_t(red)].useOpacity = true;
  m.materials[size_t(red)].opacity = 0.25;
  m.materials[size_t(red)].drawnTransparent = true;
  const int a = m.entities.vertex(0, 0, 0), b = m.entities.vertex(10, 0, 0), c = m.entities.vertex(10, 10, 0),
            d = m.entities.vertex(0, 10, 0);
  const int e = m.entities.vertex(4, 4, 0), f = m.entities.vertex(6, 4, 0), g = m.entities.vertex(6, 6, 0),
            h = m.entities.vertex(4, 6, 0);
  // The outer loop runs counterclockwise seen from +Z, the hole clockwise. Coordinates follow each
  // loop's corner order, with u and v a tenth of x and y: corner h at (4, 6) gets (0.4, 0.6). The
  // empty entry leaves corner c without coordinates, which the coordinate test needs.
  kvnSkpTestModel::Face& face = m.entities.face({{a, b, c, d}, {e, h, g, f}}, wood, red);
  face.frontUvq = {{{0, 0, 1}, {1, 0, 1}, {}, {0, 1, 1}}, {{0.4, 0.4, 1}, {0.4, 0.6, 1}, {0.6, 0.6, 1}, {0.6, 0.4, 1}}};
  // This edge already exists as the first side of the outer loop, so the call only turns its flags
  // on. The face keeps 8 edges, and edge 0 is the smooth and soft one.
  m.entities.edge(a, b, true, true);
  const int box = m.definition("G-1", "Box", true);
  m.definitions[size_t(box)].entities.square(0, 0, 0, 1);
  const int bench = m.definition("C-1", "Bench");
  m.definitions[size_t(bench)].facesCamera = true;
  m.definitions[size_t(bench)].description = "A bench";
  m.entities.groups.push_back(kvnSkpTestModel::place(box, 1, 2, 3, red));
  m.entities.instances.push_back(kvnSkpTestModel::place(bench));
  m.entities.instances.push_back(kvnSkpTestModel::place(bench));
  m.entities.instances.back().hidden = true;
  return m;
}

TEST_F(SkpApiTest, OpensATestModelAndAnswersItsFaces)
{
  ASSERT_EQ(SUInitialize(), SU_ERROR_NONE);
  // Exactly one session also shows that none was left open before this test. The SUTerminate() at
  // the end must bring the count back to 0.
  EXPECT_EQ(SUTestOpenSessions(), 1);
  ASSERT_EQ(open(sample()), SU_ERROR_NONE);
  SUModelUnits units = SUModelUnits_Meters;
  EXPECT_EQ(SUModelGetUnits(m_model, &units), SU_ERROR_NONE);
  EXPECT_EQ(units, SUModelUnits_Inches);

  const std::vector<SUFaceRef> list = faces(top());
  ASSERT_EQ(list.size(), 1u);
  const SUFaceRef face = list[0];
  size_t n = 0;
  EXPECT_EQ(SUFaceGetNumEdges(face, &n), SU_ERROR_NONE);
  EXPECT_EQ(n, 8u);
  // The room given bounds the answer.
  std::vector<SUEdgeRef> edges(3);
  EXPECT_EQ(SUFaceGetEdges(face, 3, edges.data(), &n), SU_ERROR_NONE);
  EXPECT_EQ(n, 3u);
  bool smooth = false, soft = false;
  SUEdgeGetSmooth(edges[0], &smooth);
  SUEdgeGetSoft(edges[0], &soft);
  EXPECT_TRUE(smooth && soft);
  SUEdgeGetSmooth(edges[1], &smooth);
  EXPECT_FALSE(smooth);

  SUVertexRef start = SU_INVALID, end = SU_INVALID;
  SUEdgeGetStartVertex(edges[0], &start);
  SUEdgeGetEndVertex(edges[0], &end);
  SUPoint3D p{9, 9, 9};
  SUVertexGetPosition(end, &p);
  EXPECT_EQ(p.x, 10.0);
  SUVertexGetNumEdges(start, &n);
  EXPECT_EQ(n, 2u);
  SUEdgeGetNumFaces(edges[0], &n);
  EXPECT_EQ(n, 1u);
  SUFaceRef back = SU_INVALID;
  SUEdgeGetFaces(edges[0], 1, &back, &n);
  EXPECT_EQ(back.ptr, face.ptr);

  SUVector3D normal{0, 0, 0};
  // The sample gives no normal, so this one is computed: the counterclockwise outer loop in the XY
  // plane yields z = 1.
  SUFaceGetNormal(face, &normal);
  EXPECT_DOUBLE_EQ(normal.z, 1.0);
  SULoopRef outer = SU_INVALID;
  SUFaceGetOuterLoop(face, &outer);
  SULoopGetNumVertices(outer, &n);
  EXPECT_EQ(n, 4u);
  SUFaceGetNumInnerLoops(face, &n);
  ASSERT_EQ(n, 1u);
  SULoopRef hole = SU_INVALID;
  SUFaceGetInnerLoops(face, 1, &hole, &n);
  std::vector<SUVertexRef> corners(4);
  std::vector<SUEdgeRef> sides(4);
  SULoopGetVertices(hole, 4, corners.data(), &n);
  SULoopGetEdges(hole, 4, sides.data(), &n);
  ASSERT_EQ(n, 4u);
  // Edge i of a loop joins corner i and corner i + 1.
  for (size_t i = 0; i < 4; ++i)
  {
    SUVertexGetPosition(corners[i], &p);
    SUPoint3D q, r, s;
    SUVertexGetPosition(corners[(i + 1) % 4], &q);
    SUEdgeGetStartVertex(sides[i], &start);
    SUEdgeGetEndVertex(sides[i], &end);
    SUVertexGetPosition(start, &r);
    SUVertexGetPosition(end, &s);
    // Either direction passes, since an edge keeps one direction of its own and a loop may run
    // along it the other way.
    EXPECT_TRUE((r.x == p.x && r.y == p.y && s.x == q.x && s.y == q.y) ||
                (r.x == q.x && r.y == q.y && s.x == p.x && s.y == p.y));
  }
  EXPECT_EQ(SUTerminate(), SU_ERROR_NONE);
  EXPECT_EQ(SUTestOpenSessions(), 0);
}

TEST_F(SkpApiTest, MaterialsTexturesAndStrings)
{
  ASSERT_EQ(open(sample()), SU_ERROR_NONE);
  const SUFaceRef face = faces(top())[0];
  SUMaterialRef front = SU_INVALID, backSide = SU_INVALID;
  ASSERT_EQ(SUFaceGetFrontMaterial(face, &front), SU_ERROR_NONE);
  ASSERT_EQ(SUFaceGetBackMaterial(face, &backSide), SU_ERROR_NONE);
  EXPECT_EQ(stringOf(front, SUMaterialGetName), "Wood");
  EXPECT_EQ(stringOf(backSide, SUMaterialGetName), "Red");
  SUMaterialType type = SUMaterialType_Colored;
  SUMaterialGetType(front, &type);
  EXPECT_EQ(type, SUMaterialType_Textured);
  SUColor color{0, 0, 0, 0};
  SUMaterialGetColor(backSide, &color);
  EXPECT_EQ(color.red, 200);
  EXPECT_EQ(color.blue, 20);
  bool use = false, transparent = false;
  double opacity = 0;
  SUMaterialGetUseOpacity(backSide, &use);
  SUMaterialGetOpacity(backSide, &opacity);
  SUMaterialIsDrawnTransparent(backSide, &transparent);
  EXPECT_TRUE(use && transparent);
  EXPECT_DOUBLE_EQ(opacity, 0.25);

  SUTextureRef texture = SU_INVALID;
  EXPECT_EQ(SUMaterialGetTexture(backSide, &texture), SU_ERROR_NO_DATA);
  EXPECT_TRUE(SUIsInvalid(texture));
  ASSERT_EQ(SUMaterialGetTexture(front, &texture), SU_ERROR_NONE);
  EXPECT_EQ(stringOf(texture, SUTextureGetFileName), "tex/wood.png");
  // The stored image in the format of the path's suffix.
  for (const char* name : {"out.png", "out.jpg", "out.bmp"})
  {
    ASSERT_EQ(SUTextureWriteToFile(texture, path(name).toUtf8().constData()), SU_ERROR_NONE) << name;
    // A file that can't be decoded loads as a null image of size 0 x 0, so the size check also
    // proves that a readable image was written. JPG is lossy, so exact pixels are no common
    // measure for the three formats.
    const QImage written(path(name));
    EXPECT_EQ(written.size(), QSize(4, 4)) << name;
  }
  EXPECT_NE(SUTextureWriteToFile(texture, path("no/such/folder/x.png").toUtf8().constData()), SU_ERROR_NONE);

  // A short buffer gets what fits and the terminator.
  SUStringRef s = SU_INVALID;
  SUStringCreate(&s);
  SUMaterialGetName(front, &s);
  char buffer[3];
  size_t count = 9;
  EXPECT_EQ(SUStringGetUTF8(s, sizeof buffer, buffer, &count), SU_ERROR_NONE);
  EXPECT_EQ(count, 2u);
  EXPECT_STREQ(buffer, "Wo");
  EXPECT_EQ(SUStringRelease(&s), SU_ERROR_NONE);
  EXPECT_TRUE(SUIsInvalid(s));
}

TEST_F(SkpApiTest, TextureCoordinatesFromTheStoredCorners)
{
  ASSERT_EQ(open(sample()), SU_ERROR_NONE);
  const SUFaceRef face = faces(top())[0];
  SUTextureWriterRef writer = SU_INVALID;
  ASSERT_EQ(SUTextureWriterCreate(&writer), SU_ERROR_NONE);
  SUUVHelperRef helper = SU_INVALID;
  ASSERT_EQ(SUFaceGetUVHelper(face, true, false, writer, &helper), SU_ERROR_NONE);
  // Points are matched to stored corners and nothing is interpolated: (10, 0, 0) is corner b and
  // gives its (1, 0), while (5, 5, 0) in the middle of the hole gives no data, although corners
  // with coordinates lie around it.
  struct Case
  {
    SUPoint3D point;
    SUResult result;
    double u, v;
  } cases[] = {
    {{10, 0, 0}, SU_ERROR_NONE, 1, 0},
    {{10, 10, 0}, SU_ERROR_NO_DATA, 7, 7},  // a corner without coordinates
    {{4, 6, 0}, SU_ERROR_NONE, 0.4, 0.6},   // a hole's corner
    {{5, 5, 0}, SU_ERROR_NO_DATA, 7, 7},    // no corner there
  };
  for (const Case& c : cases)
  {
    // The cases without data expect these 7s back, so a refused point must leave the output
    // untouched.
    SUUVQ uvq{7, 7, 7};
    EXPECT_EQ(SUUVHelperGetFrontUVQ(helper, &c.point, &uvq), c.result);
    EXPECT_DOUBLE_EQ(uvq.u, c.u);
    EXPECT_DOUBLE_EQ(uvq.v, c.v);
  }
  // The back side has none here, and a front-only helper answers no back.
  SUUVQ uvq{7, 7, 7};
  const SUPoint3D corner{10, 0, 0};
  EXPECT_EQ(SUUVHelperGetBackUVQ(helper, &corner, &uvq), SU_ERROR_NO_DATA);
  EXPECT_EQ(SUUVHelperRelease(&helper), SU_ERROR_NONE);
  ASSERT_EQ(SUFaceGetUVHelper(face, false, true, writer, &helper), SU_ERROR_NONE);
  // The front does have (1, 0) stored at this corner, so the refusal comes from the helper having
  // been made for the back only.
  EXPECT_EQ(SUUVHelperGetFrontUVQ(helper, &corner, &uvq), SU_ERROR_NO_DATA);
  SUUVHelperRelease(&helper);
  EXPECT_EQ(SUTextureWriterRelease(&writer), SU_ERROR_NONE);
}

TEST_F(SkpApiTest, DefinitionsGroupsAndInstances)
{
  ASSERT_EQ(open(sample()), SU_ERROR_NONE);
  size_t n = 0;
  // The sample holds two definitions, but the one marked as a group is listed apart, so each of
  // the two lists has one entry.
  SUModelGetNumComponentDefinitions(m_model, &n);
  ASSERT_EQ(n, 1u);
  SUComponentDefinitionRef bench = SU_INVALID;
  SUModelGetComponentDefinitions(m_model, 1, &bench, &n);
  EXPECT_EQ(stringOf(bench, SUComponentDefinitionGetGuid), "C-1");
  EXPECT_EQ(stringOf(bench, SUComponentDefinitionGetName), "Bench");
  EXPECT_EQ(stringOf(bench, SUComponentDefinitionGetDescription), "A bench");
  SUComponentDefinitionGetNumInstances(bench, &n);
  EXPECT_EQ(n, 2u);  // hidden ones count
  SUComponentBehavior behavior{false};
  EXPECT_EQ(SUComponentDefinitionGetBehavior(bench, &behavior), SU_ERROR_NONE);
  EXPECT_TRUE(behavior.component_always_face_camera);

  SUModelGetNumGroupDefinitions(m_model, &n);
  ASSERT_EQ(n, 1u);
  SUComponentDefinitionRef box = SU_INVALID;
  SUModelGetGroupDefinitions(m_model, 1, &box, &n);
  SUEntitiesRef boxEntities = SU_INVALID;
  SUComponentDefinitionGetEntities(box, &boxEntities);
  EXPECT_EQ(faces(boxEntities).size(), 1u);

  SUEntitiesGetNumGroups(top(), &n);
  ASSERT_EQ(n, 1u);
  SUGroupRef group = SU_INVALID;
  SUEntitiesGetGroups(top(), 1, &group, &n);
  // Starts zeroed, so the 1.0 at index 0 shows that the identity part was written too. The
  // translation sits at indices 12 to 14: the box placed at (1, 2, 3) has 1 at 12 and 3 at 14.
  SUTransformation t{};
  SUGroupGetTransform(group, &t);
  EXPECT_EQ(t.values[12], 1.0);
  EXPECT_EQ(t.values[14], 3.0);
  EXPECT_EQ(t.values[0], 1.0);
  SUComponentDefinitionRef of = SU_INVALID;
  SUGroupGetDefinition(group, &of);
  EXPECT_EQ(of.ptr, box.ptr);
  SUMaterialRef material = SU_INVALID;
  EXPECT_EQ(SUDrawingElementGetMaterial(SUGroupToDrawingElement(group), &material), SU_ERROR_NONE);
  EXPECT_EQ(stringOf(material, SUMaterialGetName), "Red");

  std::vector<SUComponentInstanceRef> instances(5);
  SUEntitiesGetInstances(top(), 5, instances.data(), &n);
  ASSERT_EQ(n, 2u);
  bool hidden = true;
  SUDrawingElementGetHidden(SUComponentInstanceToDrawingElement(instances[0]), &hidden);
  EXPECT_FALSE(hidden);
  SUDrawingElementGetHidden(SUComponentInstanceToDrawingElement(instances[1]), &hidden);
  EXPECT_TRUE(hidden);
  // Cleared first, as it still holds Red from the group. Without this the check for an invalid
  // reference would fail when the call leaves its output alone.
  material = SU_INVALID;
  EXPECT_EQ(SUDrawingElementGetMaterial(SUComponentInstanceToDrawingElement(instances[0]), &material),
            SU_ERROR_NO_DATA);
  EXPECT_TRUE(SUIsInvalid(material));
  SUComponentInstanceGetDefinition(instances[0], &of);
  EXPECT_EQ(of.ptr, bench.ptr);
}

// Null references, references of another kind and null outputs are refused,
// and the outputs keep their values.
TEST_F(SkpApiTest, RefusesNullAndWrongReferences)
{
  ASSERT_EQ(open(sample()), SU_ERROR_NONE);
  const SUFaceRef face = faces(top())[0];
  // References are plain structs around a pointer, so a face can be passed as an edge without a
  // compile error. The call has to notice the wrong kind at run time and leave n at 42.
  SUEdgeRef notAnEdge;
  notAnEdge.ptr = face.ptr;
  size_t n = 42;
  EXPECT_NE(SUEdgeGetNumFaces(notAnEdge, &n), SU_ERROR_NONE);
  EXPECT_EQ(n, 42u);
  const SUFaceRef none = SU_INVALID;
  EXPECT_EQ(SUFaceGetNumEdges(none, &n), SU_ERROR_NULL_POINTER_INPUT);
  EXPECT_EQ(n, 42u);
  EXPECT_EQ(SUFaceGetNumEdges(face, nullptr), SU_ERROR_NULL_POINTER_OUTPUT);
  SUMaterialRef material = SU_INVALID;
  EXPECT_NE(SUFaceGetFrontMaterial(none, &material), SU_ERROR_NONE);
  EXPECT_TRUE(SUIsInvalid(material));
  SUPoint3D p{1, 2, 3};
  EXPECT_NE(SUVertexGetPosition(SUVertexRef SU_INVALID, &p), SU_ERROR_NONE);
  EXPECT_EQ(p.y, 2.0);
  // Input and output are both null here, so the test asks for a refusal without fixing which of
  // the two errors comes back.
  EXPECT_NE(SUModelGetEntities(SUModelRef SU_INVALID, nullptr), SU_ERROR_NONE);
  SUStringRef s = SU_INVALID;
  EXPECT_NE(SUMaterialGetName(material, &s), SU_ERROR_NONE);
  EXPECT_NE(SUStringRelease(&s), SU_ERROR_NONE);
  EXPECT_NE(SUDrawingElementGetHidden(SUFaceToDrawingElement(none), nullptr), SU_ERROR_NONE);
}

TEST_F(SkpApiTest, RefusesOtherFilesAndInconsistentModels)
{
  // Here and for the binary bytes some error is enough. The table further down demands
  // SU_ERROR_MODEL_INVALID for each of its entries.
  EXPECT_NE(openFile(path("missing.skp")), SU_ERROR_NONE);
  // Something like a real model file: binary bytes.
  EXPECT_NE(openText(std::string("\xff\xfe\xff\x0eSketchUp Model\x00\x01", 20)), SU_ERROR_NONE);
  // An open JSON object that ends in a comma: a case adds its own keys and the closing brace, so
  // the tail alone decides why it is refused.
  const std::string head = "{\"format\":\"" SU_TEST_MODEL_FORMAT "\",\"version\":1,";
  // Corners 0 to 3 with the four sides and no diagonal, so the loop 0, 1, 3 fails because no edge
  // joins 1 and 3. Edges are bare pairs here, while kvnSkpTestModel writes objects with flags; the
  // reader has to take both forms.
  const std::string square =
    "\"vertices\":[[0,0,0],[1,0,0],[1,1,0],[0,1,0]],\"edges\":[[0,1],[1,2],[2,3],[3,0]]";
  // Two definitions that place each other make a cycle that could never be expanded. The 200000
  // open brackets must end in an error and not in an exhausted stack. The 64 closed ones are
  // well-formed JSON, so a syntax check alone would let them through and the depth itself has to
  // be limited.
  const struct
  {
    const char* why;
    std::string text;
  } refused[] = {
    {"no format", "{\"version\":1}"},
    {"another format", "{\"format\":\"x\",\"version\":1}"},
    {"another version", "{\"format\":\"" SU_TEST_MODEL_FORMAT "\",\"version\":2}"},
    {"not UTF-8", head + "\"materials\":[{\"name\":\"\xc3\x28\"}]}"},
    {"edge vertex out of range", head + "\"entities\":{\"vertices\":[[0,0,0]],\"edges\":[[0,1]]}}"},
    {"loop along no edge", head + "\"entities\":{" + square + ",\"faces\":[{\"loops\":[[0,1,3]]}]}}"},
    {"too short a loop", head + "\"entities\":{" + square + ",\"faces\":[{\"loops\":[[0,1]]}]}}"},
    {"material out of range", head + "\"entities\":{" + square + ",\"faces\":[{\"loops\":[[0,1,2,3]],\"front\":0}]}}"},
    {"corners not matching", head + "\"entities\":{" + square +
                               ",\"faces\":[{\"loops\":[[0,1,2,3]],\"frontUVQ\":[[null,null]]}]}}"},
    {"instance of nothing", head + "\"entities\":{\"instances\":[{\"definition\":0}]}}"},
    {"group of a component", head + "\"definitions\":[{\"guid\":\"a\"}],\"entities\":{\"groups\":[{\"definition\":0}]}}"},
    {"definition inside itself", head + "\"definitions\":[{\"guid\":\"a\",\"entities\":{\"instances\":[{\"definition\":1}]}},"
                                        "{\"guid\":\"b\",\"entities\":{\"instances\":[{\"definition\":0}]}}]}"},
    {"bad base64", head + "\"materials\":[{\"name\":\"m\",\"texture\":{\"fileName\":\"a.png\",\"image\":\"*&\"}}]}"},
    {"short transform", head + "\"definitions\":[{\"guid\":\"a\"}],\"entities\":{\"instances\":[{\"definition\":0,"
                                                   "\"transform\":[1,2]}]}}"},
    {"colour out of range", head + "\"materials\":[{\"color\":[300,0,0,0]}]}"},
    {"truncated", head + "\"entities\":{"},
    {"nested too deep", head + "\"entities\":" + std::string(200000, '[')},
    {"nested too deep, closed", head + "\"extra\":" + std::string(64, '[') + std::string(64, ']') + "}"},
  };
  for (const auto& c : refused)
    EXPECT_EQ(openText(c.text), SU_ERROR_MODEL_INVALID) << c.why;
  // A reference left behind by a refused file would be released by TearDown(), or overwritten by
  // the open that follows.
  EXPECT_TRUE(SUIsInvalid(m_model));
  // The smallest model opens.
  EXPECT_EQ(openText(head + "\"entities\":{" + square + ",\"faces\":[{\"loops\":[[0,1,2,3]]}]}}"), SU_ERROR_NONE);
}
} // namespace
