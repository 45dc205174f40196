// Texture map records from explicit values and from stored channel values.
#include "materialTextureParameterRef.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

kvnMaterialSurfaceLayer::PerPixelValue channel(const char* json)
{
  return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(MaterialTextureParameterRef, DefaultsAndExplicitValues)
{
  const materialTextureParameterRef empty;
  EXPECT_EQ(empty.scaleX(), 1.0);
  EXPECT_EQ(empty.scaleY(), 1.0);
  EXPECT_EQ(empty.offsetX(), 0.0);
  EXPECT_TRUE(empty.mapPath().isEmpty());
  const auto r = materialTextureParameterRef::create("diffuseColor", "bark.png", 2, 3, 0.5, 0.25, 90);
  EXPECT_EQ(r->parameterName(), "diffuseColor");
  EXPECT_EQ(r->mapPath(), "bark.png");
  EXPECT_EQ(r->scaleX(), 2.0);
  EXPECT_EQ(r->scaleY(), 3.0);
  EXPECT_EQ(r->offsetX(), 0.5);
  EXPECT_EQ(r->offsetY(), 0.25);
  EXPECT_EQ(r->rotation(), 90.0);
}

TEST(MaterialTextureParameterRef, FromStoredChannelValues)
{
  const struct
  {
    const char* json;
    const char* path;
    double scaleX, scaleY, offsetX, offsetY;
  } cases[] = {
      {"{\"stringValue\":\"moss.jpg\",\"mapScale\":[2,4],\"mapOffset\":[0.5,1]}", "moss.jpg", 2, 4, 0.5, 1},
      {"{\"mapScale\":[3]}", "", 3, 0, 0, 0},
      {"{}", "", 0, 0, 0, 0},
      {"{\"stringValue\":7,\"mapScale\":[\"x\",2],\"mapOffset\":0.1}", "", 0, 2, 0, 0},
      {"{\"mapOffset\":[0.1,0.2]}", "", 0, 0, double(0.1f), double(0.2f)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.json);
    const auto r = materialTextureParameterRef::create("roughness", channel(c.json));
    EXPECT_EQ(r->parameterName(), "roughness");
    EXPECT_EQ(r->mapPath(), c.path);
    EXPECT_EQ(r->scaleX(), c.scaleX);
    EXPECT_EQ(r->scaleY(), c.scaleY);
    EXPECT_EQ(r->offsetX(), c.offsetX);
    EXPECT_EQ(r->offsetY(), c.offsetY);
    EXPECT_EQ(r->rotation(), 0.0);
  }
  EXPECT_NE(materialTextureParameterRef::create("x", channel("{\"mapOffset\":[0.1]}"))->offsetX(), 0.1)
      << "kept at single precision";
}

} // namespace
