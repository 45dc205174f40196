/*
 * Builds the elements of a scene in memory and writes them out as one binary file per mesh and one
 * XML file for the scene. Meshes go first: ExportToUObject writes a mesh and returns an element
 * that remembers the file's path, and Export later turns that path into one relative to the scene
 * file. Actors refer to meshes and materials by name, and Export writes those names without
 * looking them up. Inside a material, inputs refer to expressions by position, so the stored order
 * of expressions is part of the file. Both exporters write through QSaveFile, so a failed export
 * leaves an earlier file of the same name as it was.
 */
#include "DatasmithScene.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

// Mesh file "<name>.kvnmesh", little-endian:
//   char[4]  "KVNM"
//   uint32   version (1)
//   uint32   vertex count V, face count F, UV channel count C
//   float32  V x (x, y, z)                      vertices
//   F x (int32 v0, v1, v2, int32 section id)    faces
//   float32  3F x (x, y, z)                     normals, per face corner
//   C x (uint32 UV count U, float32 U x (u, v), int32 F x (uv0, uv1, uv2))
//
// Scene file "<name>.udatasmith", XML:
//   <DatasmithUnrealScene version="1" name="...">
//     <Host>...</Host>
//     <Application vendor="..." product="..." version="..."/>
//     <ResourcePath>...</ResourcePath>
//     <PhysicalSky enabled="0|1"/>
//     <StaticMesh name="..." label="..." file="<path relative to the scene file>"/>
//     <ActorMesh name="..." label="..." mesh="<static mesh name>">
//       <Transform tx ty tz qx qy qz qw sx sy sz/>
//       <Material id="<section>" name="<material element>"/> ...
//     </ActorMesh>
//     <SpotLight name="..." label="..."><Transform .../></SpotLight>
//     <UEPbrMaterial name="..." label="..." blendMode="n" shadingModel="n" twoSided="0|1">
//       <Expression index="i" type="1" name="..." r="..." g="..." b="..." a="..."/>     constant colour
//       <Expression index="i" type="2" name="..." value="..."/>                         constant scalar
//       <Expression index="i" type="3" name="..." texture="<texture element>"
//                   uOffset vOffset uTiling vTiling rotation channel/>                   texture
//       <Input name="BaseColor" expression="i" output="n"/> ...
//     </UEPbrMaterial>
//     <Texture name="..." label="..." file="..." mode="n"/>
//   </DatasmithUnrealScene>
// Elements come in this order: meshes, actors (as added), materials, textures.
// A material's expressions come in the order they were added (index counts
// from 0); its inputs that have an expression follow, in the order BaseColor,
// Metallic, Specular, Roughness, Opacity, Normal, Refraction, ClearCoat,
// ClearCoatRoughness, WorldPositionOffset; output 0 is an expression's
// value, 1 to 4 its red, green, blue and alpha. Numbers are written so that
// they read back to the same value.

void IDatasmithActorElement::SetTranslation(const FVector& value, bool) { m_translation = value; }
void IDatasmithActorElement::SetScale(const FVector& value, bool) { m_scale = value; }
void IDatasmithActorElement::SetRotation(const FQuat& value, bool) { m_rotation = value; }

// The factory keeps no record of what it makes: each call gives a new object owned by the returned
// pointer, and two calls with the same name give two separate objects.
std::shared_ptr<IDatasmithScene> FDatasmithSceneFactory::CreateScene(const QString& name)
{
  return std::make_shared<IDatasmithScene>(name);
}
std::shared_ptr<IDatasmithMeshActorElement> FDatasmithSceneFactory::CreateMeshActor(const QString& name)
{
  return std::make_shared<IDatasmithMeshActorElement>(name);
}
std::shared_ptr<IDatasmithSpotLightElement> FDatasmithSceneFactory::CreateSpotLight(const QString& name)
{
  return std::make_shared<IDatasmithSpotLightElement>(name);
}
std::shared_ptr<IDatasmithUEPbrMaterialElement> FDatasmithSceneFactory::CreateUEPbrMaterial(const QString& name)
{
  return std::make_shared<IDatasmithUEPbrMaterialElement>(name);
}
std::shared_ptr<IDatasmithTextureElement> FDatasmithSceneFactory::CreateTexture(const QString& name)
{
  return std::make_shared<IDatasmithTextureElement>(name);
}

// The material owns the new expression and the caller gets a plain pointer to it. Each expression
// is allocated on its own, so the pointer stays good when the vector grows, but not past the
// removal of the expression or the end of the material.
IDatasmithMaterialExpression* IDatasmithUEPbrMaterialElement::AddMaterialExpression(
    EDatasmithMaterialExpressionType type)
{
  std::unique_ptr<IDatasmithMaterialExpression> expression;
  switch (type)
  {
  case EDatasmithMaterialExpressionType::ConstantColor:
    expression.reset(new IDatasmithMaterialExpressionColor);
    break;
  case EDatasmithMaterialExpressionType::ConstantScalar:
    expression.reset(new IDatasmithMaterialExpressionScalar);
    break;
  case EDatasmithMaterialExpressionType::Texture:
    expression.reset(new IDatasmithMaterialExpressionTexture);
    break;
  }
  // Reached with nothing made when the type is a value outside the three cases. Returning before
  // the push keeps null entries out of the list, which writeMaterial dereferences without a check.
  if (!expression)
    return nullptr;
  m_expressions.push_back(std::move(expression));
  return m_expressions.back().get();
}

// Compares addresses, not names or values, so two equal expressions keep their own positions. A
// null pointer or an expression of another material gives -1, which writeMaterial takes as "not
// connected".
int IDatasmithUEPbrMaterialElement::GetExpressionIndex(const IDatasmithMaterialExpression* expression) const
{
  for (size_t i = 0; i < m_expressions.size(); ++i)
    if (m_expressions[i].get() == expression)
      return int(i);
  return -1;
}

// Adds the texture to the material's expressions but connects it to no input. Until the caller
// does that, the scene file lists the expression without an Input that refers to it.
IDatasmithMaterialExpressionTexture* DatasmithMaterialsUtils::CreateTextureExpression(
    IDatasmithUEPbrMaterialElement& material, const QString& parameterName, const QString& textureName,
    const FUVEditParameters& uvParameters)
{
  IDatasmithMaterialExpressionTexture* texture = material.AddMaterialExpression<IDatasmithMaterialExpressionTexture>();
  texture->SetName(parameterName);
  texture->SetTexturePathName(textureName);
  texture->SetUVOffset(uvParameters.UVOffset);
  texture->SetUVTiling(uvParameters.UVTiling);
  texture->SetRotationAngle(uvParameters.RotationAngle);
  texture->SetCoordinateIndex(uvParameters.ChannelIndex);
  return texture;
}

// Sizes all per-face arrays together: one face record, nine normal floats (three corners of x, y,
// z) and, in each UV channel present now, three UV indices. Two faces ask for 2, 18 and 6 entries.
// A channel added after this call is not sized here.
void FDatasmithMesh::SetFacesCount(int count)
{
  odResizeZeroed(m_faces, countOf(count, 1));
  odResizeZeroed(m_normals, countOf(count, 9));
  for (FDatasmithMeshArray<int>& faceUvs : m_faceUvs)
    odResizeZeroed(faceUvs, countOf(count, 3));
}

// Returns null on failure, with the reason in m_error; on success m_error is empty, as it is
// cleared at the start of each call.
std::shared_ptr<IDatasmithMeshElement> FDatasmithMeshExporter::ExportToUObject(const QString& folder,
                                                                               const QString& fileName,
                                                                               const FDatasmithMesh& mesh,
                                                                               const FDatasmithMesh*,
                                                                               EDSExportLightmapUV)
{
  m_error.clear();
  const QString path = QDir(folder).filePath(fileName + QStringLiteral(".kvnmesh"));
  // QSaveFile does not create missing folders, so the folder has to exist before the open. mkpath
  // also succeeds when it is already there.
  if (!QDir().mkpath(folder))
  {
    m_error = QStringLiteral("Cannot make the folder %1").arg(folder);
    return nullptr;
  }
  // Bytes go to a temporary file that takes the final name only in commit; each return before that
  // discards it.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
  {
    m_error = file.errorString();
    return nullptr;
  }
  QDataStream out(&file);
  // QDataStream writes big-endian unless told otherwise, so this must come before the first
  // number.
  out.setByteOrder(QDataStream::LittleEndian);
  // Without this, QDataStream would write even a float as eight bytes, and the float32 fields of
  // the format would be twice as wide.
  out.setFloatingPointPrecision(QDataStream::SinglePrecision);
  // Raw data carries no length prefix, which the stream's << for a C string would put in front of
  // the four characters.
  out.writeRawData("KVNM", 4);
  const int faceCount = mesh.GetFacesCount();
  // The casts fix each field at four bytes. These counts are all a reader has to find the later
  // blocks: with V = 3, F = 1 and C = 0 the file is 20 bytes of header, 36 of vertices, 16 of
  // faces and 36 of normals, 108 in all.
  out << quint32(1) << quint32(mesh.GetVerticesCount()) << quint32(faceCount) << quint32(mesh.GetUVChannelsCount());
  for (float value : mesh.vertices())
    out << value;
  for (const FDatasmithMesh::Face& face : mesh.faces())
    out << qint32(face.v[0]) << qint32(face.v[1]) << qint32(face.v[2]) << qint32(face.materialId);
  // No count precedes the normals; a reader takes nine floats for each face, so the array must
  // keep the size SetFacesCount gives it.
  for (float value : mesh.normals())
    out << value;
  for (int channel = 0; channel < mesh.GetUVChannelsCount(); ++channel)
  {
    // Counts UV pairs, not floats: a count of 4 is followed by 8 floats.
    out << quint32(mesh.GetUVCount(channel));
    for (float value : mesh.uvs(channel))
      out << value;
    const FDatasmithMeshArray<int>& faceUvs = mesh.faceUvs(channel);
    // Writes exactly three indices per face whatever the channel holds, since the file gives no
    // count for them. With 2 faces and only 3 indices stored, the second face gets 0, 0, 0;
    // indices beyond 3F are left out.
    for (size_t i = 0; i < size_t(faceCount) * 3; ++i)
      out << qint32(i < faceUvs.size() ? faceUvs[i] : 0);
  }
  // The stream's status is tested first, so a file with a failed write is never committed.
  if (out.status() != QDataStream::Ok || !file.commit())
  {
    m_error = file.errorString();
    return nullptr;
  }
  std::shared_ptr<IDatasmithMeshElement> element = std::make_shared<IDatasmithMeshElement>(fileName);
  // The path is kept as built from the given folder; Export makes it relative once the scene
  // file's place is known.
  element->SetFile(path);
  return element;
}

QString FDatasmithSceneExporter::GetSceneFilePath() const
{
  return QDir(m_outputPath).filePath(m_name + QStringLiteral(".udatasmith"));
}

namespace {

void writeTransform(QXmlStreamWriter& xml, const IDatasmithActorElement& actor)
{
  const FVector& t = actor.GetTranslation();
  const FQuat& q = actor.GetRotation();
  const FVector& s = actor.GetScale();
  xml.writeStartElement(QStringLiteral("Transform"));
  const std::pair<const char*, double> values[] = {{"tx", t.X}, {"ty", t.Y}, {"tz", t.Z}, {"qx", q.X}, {"qy", q.Y},
                                                   {"qz", q.Z}, {"qw", q.W}, {"sx", s.X}, {"sy", s.Y}, {"sz", s.Z}};
  // Seventeen significant digits are enough for any double to read back unchanged: 0.1 is written
  // as 0.10000000000000001.
  for (const auto& value : values)
    xml.writeAttribute(QLatin1String(value.first), QString::number(value.second, 'g', 17));
  xml.writeEndElement();
}

void writeNames(QXmlStreamWriter& xml, const IDatasmithElement& element)
{
  xml.writeAttribute(QStringLiteral("name"), element.GetName());
  xml.writeAttribute(QStringLiteral("label"), element.GetLabel());
}

// The argument's type picks the overload: 17 digits bring back a double, 9 a float. 0.1f becomes
// 0.100000001 here, where the double form would spell out 0.10000000149011612. QString::number
// ignores the user's locale, so the decimal sign is always a point.
QString number(double value) { return QString::number(value, 'g', 17); }
QString number(float value) { return QString::number(double(value), 'g', 9); }

void writeExpression(QXmlStreamWriter& xml, int index, const IDatasmithMaterialExpression& expression)
{
  xml.writeStartElement(QStringLiteral("Expression"));
  xml.writeAttribute(QStringLiteral("index"), QString::number(index));
  xml.writeAttribute(QStringLiteral("type"), QString::number(int(expression.GetExpressionType())));
  xml.writeAttribute(QStringLiteral("name"), expression.GetName());
  // The type attribute comes from GetExpressionType, while the object's class decides which
  // attributes follow, so the two must agree. A cast that does not fit gives null and the next is
  // tried; a class matching none gets only index, type and name.
  if (const auto* color = dynamic_cast<const IDatasmithMaterialExpressionColor*>(&expression))
  {
    const FLinearColor& c = color->GetColor();
    xml.writeAttribute(QStringLiteral("r"), number(c.R));
    xml.writeAttribute(QStringLiteral("g"), number(c.G));
    xml.writeAttribute(QStringLiteral("b"), number(c.B));
    xml.writeAttribute(QStringLiteral("a"), number(c.A));
  }
  else if (const auto* scalar = dynamic_cast<const IDatasmithMaterialExpressionScalar*>(&expression))
    xml.writeAttribute(QStringLiteral("value"), number(scalar->GetScalar()));
  else if (const auto* texture = dynamic_cast<const IDatasmithMaterialExpressionTexture*>(&expression))
  {
    xml.writeAttribute(QStringLiteral("texture"), texture->GetTexturePathName());
    xml.writeAttribute(QStringLiteral("uOffset"), number(texture->GetUVOffset().X));
    xml.writeAttribute(QStringLiteral("vOffset"), number(texture->GetUVOffset().Y));
    xml.writeAttribute(QStringLiteral("uTiling"), number(texture->GetUVTiling().X));
    xml.writeAttribute(QStringLiteral("vTiling"), number(texture->GetUVTiling().Y));
    xml.writeAttribute(QStringLiteral("rotation"), number(texture->GetRotationAngle()));
    xml.writeAttribute(QStringLiteral("channel"), QString::number(texture->GetCoordinateIndex()));
  }
  xml.writeEndElement();
}

void writeMaterial(QXmlStreamWriter& xml, const IDatasmithUEPbrMaterialElement& material)
{
  xml.writeStartElement(QStringLiteral("UEPbrMaterial"));
  writeNames(xml, material);
  xml.writeAttribute(QStringLiteral("blendMode"), QString::number(int(material.GetBlendMode())));
  xml.writeAttribute(QStringLiteral("shadingModel"), QString::number(int(material.GetShadingModel())));
  xml.writeAttribute(QStringLiteral("twoSided"), material.GetTwoSided() ? QStringLiteral("1") : QStringLiteral("0"));
  // The loop counter becomes the index attribute, and GetExpressionIndex counts the same list, so
  // the inputs below point at the right elements only while both keep this order.
  for (int i = 0; i < material.GetExpressionsCount(); ++i)
    writeExpression(xml, i, *material.GetExpression(i));
  for (int i = 0; i < IDatasmithUEPbrMaterialElement::kInputCount; ++i)
  {
    const IDatasmithExpressionInput& input = material.GetInput(i);
    // Turns the pointer into a position: in a material holding a colour and then a texture, an
    // input fed by the texture is written with expression="1".
    const int index = material.GetExpressionIndex(input.GetExpression());
    if (index < 0)
      continue;
    xml.writeStartElement(QStringLiteral("Input"));
    xml.writeAttribute(QStringLiteral("name"), input.GetName());
    xml.writeAttribute(QStringLiteral("expression"), QString::number(index));
    xml.writeAttribute(QStringLiteral("output"), QString::number(input.GetOutputIndex()));
    xml.writeEndElement();
  }
  xml.writeEndElement();
}

} // namespace

bool FDatasmithSceneExporter::Export(const std::shared_ptr<IDatasmithScene>& scene, bool)
{
  // mkpath stands last so that a missing scene or an empty name or path is refused before any
  // folder is made.
  if (!scene || m_name.isEmpty() || m_outputPath.isEmpty() || !QDir().mkpath(m_outputPath))
    return false;
  const QString scenePath = GetSceneFilePath();
  // Made absolute because relativeFilePath cannot work out a relative path from a folder that is
  // itself relative.
  const QDir sceneFolder = QFileInfo(scenePath).absoluteDir();
  QSaveFile file(scenePath);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("DatasmithUnrealScene"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
  xml.writeAttribute(QStringLiteral("name"), scene->GetName());
  xml.writeTextElement(QStringLiteral("Host"), scene->GetHost());
  xml.writeStartElement(QStringLiteral("Application"));
  xml.writeAttribute(QStringLiteral("vendor"), scene->GetVendor());
  xml.writeAttribute(QStringLiteral("product"), scene->GetProductName());
  xml.writeAttribute(QStringLiteral("version"), scene->GetProductVersion());
  xml.writeEndElement();
  xml.writeTextElement(QStringLiteral("ResourcePath"), scene->GetResourcePath());
  xml.writeStartElement(QStringLiteral("PhysicalSky"));
  xml.writeAttribute(QStringLiteral("enabled"), scene->GetUsePhysicalSky() ? QStringLiteral("1") : QStringLiteral("0"));
  xml.writeEndElement();
  for (const auto& mesh : scene->GetMeshes())
  {
    xml.writeStartElement(QStringLiteral("StaticMesh"));
    writeNames(xml, *mesh);
    // For a scene in /out, a mesh at /out/meshes/a.kvnmesh is written as meshes/a.kvnmesh, so the
    // folder can be moved as a whole.
    xml.writeAttribute(QStringLiteral("file"), sceneFolder.relativeFilePath(mesh->GetFile()));
    xml.writeEndElement();
  }
  for (const auto& actor : scene->GetActors())
  {
    // Null for any actor that is not a mesh actor, and all of those are written as SpotLight. A
    // further kind of actor needs its own branch here.
    const auto* meshActor = dynamic_cast<const IDatasmithMeshActorElement*>(actor.get());
    xml.writeStartElement(meshActor ? QStringLiteral("ActorMesh") : QStringLiteral("SpotLight"));
    writeNames(xml, *actor);
    // Has to come before writeTransform: the writer accepts attributes only until the first child
    // element is started.
    if (meshActor)
      xml.writeAttribute(QStringLiteral("mesh"), meshActor->GetStaticMeshPathName());
    writeTransform(xml, *actor);
    if (meshActor)
      for (const auto& material : meshActor->GetMaterialOverrides())
      {
        xml.writeStartElement(QStringLiteral("Material"));
        // The number is the section id that the faces of the mesh file carry, which ties the
        // material to those faces.
        xml.writeAttribute(QStringLiteral("id"), QString::number(material.first));
        xml.writeAttribute(QStringLiteral("name"), material.second);
        xml.writeEndElement();
      }
    xml.writeEndElement();
  }
  for (const auto& material : scene->GetMaterials())
    writeMaterial(xml, *material);
  for (const auto& texture : scene->GetTextures())
  {
    xml.writeStartElement(QStringLiteral("Texture"));
    writeNames(xml, *texture);
    // Written as it was set, unlike a mesh's path, which is made relative to the scene file.
    xml.writeAttribute(QStringLiteral("file"), texture->GetFile());
    xml.writeAttribute(QStringLiteral("mode"), QString::number(int(texture->GetTextureMode())));
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  // The writer remembers an earlier write failure, so one test at the end covers the whole
  // document. On an error commit is not reached and the temporary file is dropped.
  return !xml.hasError() && file.commit();
}
