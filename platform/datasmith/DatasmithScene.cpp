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
//     <UEPbrMaterial name="..." label="..." blendMode="n" shadingModel="n" twoSided="0|1"/>
//     <Texture name="..." label="..." file="..."/>
//   </DatasmithUnrealScene>
// Elements come in this order: meshes, actors (as added), materials, textures.

void IDatasmithActorElement::SetTranslation(const FVector& value, bool) { m_translation = value; }
void IDatasmithActorElement::SetScale(const FVector& value, bool) { m_scale = value; }
void IDatasmithActorElement::SetRotation(const FQuat& value, bool) { m_rotation = value; }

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

void FDatasmithMesh::SetFacesCount(int count)
{
  odResizeZeroed(m_faces, countOf(count, 1));
  odResizeZeroed(m_normals, countOf(count, 9));
  for (FDatasmithMeshArray<int>& faceUvs : m_faceUvs)
    odResizeZeroed(faceUvs, countOf(count, 3));
}

std::shared_ptr<IDatasmithMeshElement> FDatasmithMeshExporter::ExportToUObject(const QString& folder,
                                                                               const QString& fileName,
                                                                               const FDatasmithMesh& mesh,
                                                                               const FDatasmithMesh*,
                                                                               EDSExportLightmapUV)
{
  m_error.clear();
  const QString path = QDir(folder).filePath(fileName + QStringLiteral(".kvnmesh"));
  if (!QDir().mkpath(folder))
  {
    m_error = QStringLiteral("Cannot make the folder %1").arg(folder);
    return nullptr;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
  {
    m_error = file.errorString();
    return nullptr;
  }
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::SinglePrecision);
  out.writeRawData("KVNM", 4);
  const int faceCount = mesh.GetFacesCount();
  out << quint32(1) << quint32(mesh.GetVerticesCount()) << quint32(faceCount) << quint32(mesh.GetUVChannelsCount());
  for (float value : mesh.vertices())
    out << value;
  for (const FDatasmithMesh::Face& face : mesh.faces())
    out << qint32(face.v[0]) << qint32(face.v[1]) << qint32(face.v[2]) << qint32(face.materialId);
  for (float value : mesh.normals())
    out << value;
  for (int channel = 0; channel < mesh.GetUVChannelsCount(); ++channel)
  {
    out << quint32(mesh.GetUVCount(channel));
    for (float value : mesh.uvs(channel))
      out << value;
    const FDatasmithMeshArray<int>& faceUvs = mesh.faceUvs(channel);
    for (size_t i = 0; i < size_t(faceCount) * 3; ++i)
      out << qint32(i < faceUvs.size() ? faceUvs[i] : 0);
  }
  if (out.status() != QDataStream::Ok || !file.commit())
  {
    m_error = file.errorString();
    return nullptr;
  }
  std::shared_ptr<IDatasmithMeshElement> element = std::make_shared<IDatasmithMeshElement>(fileName);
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
  for (const auto& value : values)
    xml.writeAttribute(QLatin1String(value.first), QString::number(value.second, 'g', 17));
  xml.writeEndElement();
}

void writeNames(QXmlStreamWriter& xml, const IDatasmithElement& element)
{
  xml.writeAttribute(QStringLiteral("name"), element.GetName());
  xml.writeAttribute(QStringLiteral("label"), element.GetLabel());
}

} // namespace

bool FDatasmithSceneExporter::Export(const std::shared_ptr<IDatasmithScene>& scene, bool)
{
  if (!scene || m_name.isEmpty() || m_outputPath.isEmpty() || !QDir().mkpath(m_outputPath))
    return false;
  const QString scenePath = GetSceneFilePath();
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
    xml.writeAttribute(QStringLiteral("file"), sceneFolder.relativeFilePath(mesh->GetFile()));
    xml.writeEndElement();
  }
  for (const auto& actor : scene->GetActors())
  {
    const auto* meshActor = dynamic_cast<const IDatasmithMeshActorElement*>(actor.get());
    xml.writeStartElement(meshActor ? QStringLiteral("ActorMesh") : QStringLiteral("SpotLight"));
    writeNames(xml, *actor);
    if (meshActor)
      xml.writeAttribute(QStringLiteral("mesh"), meshActor->GetStaticMeshPathName());
    writeTransform(xml, *actor);
    if (meshActor)
      for (const auto& material : meshActor->GetMaterialOverrides())
      {
        xml.writeStartElement(QStringLiteral("Material"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(material.first));
        xml.writeAttribute(QStringLiteral("name"), material.second);
        xml.writeEndElement();
      }
    xml.writeEndElement();
  }
  for (const auto& material : scene->GetMaterials())
  {
    xml.writeStartElement(QStringLiteral("UEPbrMaterial"));
    writeNames(xml, *material);
    xml.writeAttribute(QStringLiteral("blendMode"), QString::number(int(material->GetBlendMode())));
    xml.writeAttribute(QStringLiteral("shadingModel"), QString::number(int(material->GetShadingModel())));
    xml.writeAttribute(QStringLiteral("twoSided"), material->GetTwoSided() ? QStringLiteral("1") : QStringLiteral("0"));
    xml.writeEndElement();
  }
  for (const auto& texture : scene->GetTextures())
  {
    xml.writeStartElement(QStringLiteral("Texture"));
    writeNames(xml, *texture);
    xml.writeAttribute(QStringLiteral("file"), texture->GetFile());
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return !xml.hasError() && file.commit();
}
