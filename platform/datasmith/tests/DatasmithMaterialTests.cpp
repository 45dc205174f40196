// A material's expressions and the inputs they feed, as the scene file
// writes them: every expression in the order made, an input only with an
// expression of its own material, the output it takes.
#include "DatasmithScene.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// Builds one material with two connected expressions, exports a scene with it and one texture,
// then reads the XML back as flat strings and compares them in document order. A second material
// tries to feed one of the first's inputs, so the expected list also proves that such a connection
// leaves no trace. The export must succeed and the file must open before the parse, hence the
// ASSERT checks there.
TEST(DatasmithMaterial, TheSceneFileHoldsTheExpressionsAndTheConnectedInputs)
{
  std::shared_ptr<IDatasmithUEPbrMaterialElement> material = FDatasmithSceneFactory::CreateUEPbrMaterial("Bark");
  std::shared_ptr<IDatasmithUEPbrMaterialElement> other = FDatasmithSceneFactory::CreateUEPbrMaterial("Other");
  DatasmithMaterialsUtils::FUVEditParameters uv;
  uv.UVOffset = FVector2D(0.5, 0.25);
  uv.UVTiling = FVector2D(2, 4);
  IDatasmithMaterialExpressionTexture* texture =
      DatasmithMaterialsUtils::CreateTextureExpression(*material, "BaseColor", "bark.png", uv);
  texture->ConnectExpression(material->GetBaseColor());
  // The second argument is the output number, written as "Opacity>0.4"; the call above without one
  // is written as output 0.
  texture->ConnectExpression(material->GetOpacity(), 4);
  auto* scalar = material->AddMaterialExpression<IDatasmithMaterialExpressionScalar>();
  scalar->SetName("Roughness");
  scalar->GetScalar() = 0.75f;
  scalar->ConnectExpression(material->GetRoughness());
  // Another material's expression is no expression of this one.
  auto* foreign = other->AddMaterialExpression<IDatasmithMaterialExpressionColor>();
  foreign->GetColor() = FLinearColor(1, 0, 0);
  // Specular is connected here, yet no Input for it appears in the expected list.
  foreign->ConnectExpression(material->GetSpecular());
  EXPECT_EQ(material->GetExpressionIndex(foreign), -1);
  EXPECT_EQ(material->AddMaterialExpression(EDatasmithMaterialExpressionType(9)), nullptr);

  std::shared_ptr<IDatasmithScene> scene = FDatasmithSceneFactory::CreateScene("s");
  scene->AddMaterial(material);
  std::shared_ptr<IDatasmithTextureElement> element = FDatasmithSceneFactory::CreateTexture("bark.png");
  element->SetFile("/assets/bark.png");
  element->SetTextureMode(EDatasmithTextureMode::Other);
  scene->AddTexture(element);
  // QTemporaryDir deletes the folder when it is destroyed, so it has to live until the file has
  // been read.
  QTemporaryDir dir;
  FDatasmithSceneExporter exporter;
  exporter.SetName("s");
  exporter.SetOutputPath(dir.path());
  ASSERT_TRUE(exporter.Export(scene, false));

  QFile file(exporter.GetSceneFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  QStringList found;
  while (!xml.atEnd())
  {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == QLatin1String("Expression"))
      found << QStringList{a.value("index").toString(), a.value("type").toString(), a.value("name").toString(),
                           a.value("texture").toString() + a.value("value").toString(),
                           a.value("uOffset").toString(), a.value("vTiling").toString()}
                   .join('|');
    else if (xml.name() == QLatin1String("Input"))
      found << a.value("name").toString() + ">" + a.value("expression").toString() + "." +
                   a.value("output").toString();
    else if (xml.name() == QLatin1String("Texture"))
      found << a.value("name").toString() + "|" + a.value("file").toString() + "|" + a.value("mode").toString();
  }
  // atEnd() is also true after a parse error, so a broken file would otherwise just end the loop
  // early.
  EXPECT_FALSE(xml.hasError());
  // Inputs come in an order of their own: Roughness was connected last but stands before Opacity.
  // An attribute that is absent reads as empty, which is why the scalar's line ends in two bare
  // separators.
  EXPECT_EQ(found, (QStringList{"0|3|BaseColor|bark.png|0.5|4", "1|2|Roughness|0.75||", "BaseColor>0.0",
                                "Roughness>1.0", "Opacity>0.4", "bark.png|/assets/bark.png|5"}));
}
