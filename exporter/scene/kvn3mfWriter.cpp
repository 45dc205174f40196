/*
 * Builds the model part of a 3MF package as one string, then packs it with the two fixed package
 * parts. Materials go out first, as the entries of base material group 1 in the scene's order, so
 * a mesh's material index serves directly as its object's pindex. The node walk then appends one
 * object for each mesh a node refers to, numbered from 2, and the build list repeats those
 * numbers. The three parts are staged in a temporary folder beside the target and zipped from
 * there.
 */
#include "kvn3mfWriter.h"

#include "kvnArchiveWriter.h"
#include "kvnBoundedImage.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Used both to write the part into the staging folder and to list it for the archive. The
// relationship part names the same path in its Target, so the two must change together.
const char* const kModelMember = "3D/3DModel.model";

// Text for an XML attribute.
std::string escaped(const char* text, size_t length)
{
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i)
    switch (text[i])
    {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default:
      // XML 1.0 has no place for control characters other than tab and line breaks; here line
      // breaks are dropped as well. The cast keeps the bytes of multi-byte UTF-8 characters, which
      // are negative where char is signed.
      if (static_cast<unsigned char>(text[i]) >= 0x20 || text[i] == '\t')
        out += text[i];
    }
  return out;
}

// The material's colour as "#RRGGBB": its diffuse colour, else its texture's mean colour, else white.
std::string displayColour(const aiMaterial* material, const QDir& textureFolder)
{
  QColor colour(Qt::white);
  aiColor4D diffuse;
  aiString texture;
  // Clamped so that each channel fits two hex digits: 0.5 becomes 80, and 1.7 becomes FF like 1.0.
  if (material && aiGetMaterialColor(material, AI_MATKEY_COLOR_DIFFUSE, &diffuse) == AI_SUCCESS)
    colour = QColor::fromRgbF(qBound(0.0, double(diffuse.r), 1.0), qBound(0.0, double(diffuse.g), 1.0),
                              qBound(0.0, double(diffuse.b), 1.0));
  else if (material && aiGetMaterialTexture(material, aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
  {
    // A relative path is resolved against the texture folder; an absolute one stays as it is.
    const QImage picture =
      kvnReadBoundedImage(textureFolder.absoluteFilePath(QString::fromUtf8(texture.C_Str())), 4096);
    // Smooth scaling down to a single pixel does the averaging. A picture that cannot be read
    // leaves the colour white.
    if (!picture.isNull())
      colour = picture.convertToFormat(QImage::Format_RGB32).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
  }
  // Seven characters and the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red(), colour.green(), colour.blue());
  return text;
}

void appendMesh(const aiMesh& mesh, unsigned id, const aiMatrix4x4& toRoot, const kvnSceneOrigin& origin,
                std::string& out)
{
  out += "<object id=\"" + std::to_string(id) + "\" type=\"model\" name=\"" +
         escaped(mesh.mName.data, mesh.mName.length) + "\" pid=\"1\" pindex=\"" +
         std::to_string(mesh.mMaterialIndex) + "\"><mesh><vertices>";
  // Merges mesh vertices that land on the same point. corners maps a mesh vertex to its number
  // among the written ones, which must follow the order of writing, because triangles refer to
  // vertices by their place in the list.
  kvnValueIndex vertices;
  std::vector<uint32_t> corners(mesh.mNumVertices);
  char s[128];
  for (unsigned i = 0; i < mesh.mNumVertices; ++i)
  {
    const aiVector3D p = toRoot * mesh.mVertices[i];
    const auto at = vertices.enter(p.x, p.y, p.z);
    corners[i] = at.first;
    if (!at.second)
      continue;
    // The single-precision p serves just to find equal points; the written position is worked out
    // again from the untransformed vertex and the origin.
    const std::array<double, 3> v = origin.placed(toRoot, mesh.mVertices[i]);
    // A number in %.15g takes at most 22 characters, so the line needs at most 24 + 3 * 22 = 90 of
    // the 128.
    const int n = std::snprintf(s, sizeof s, "<vertex x=\"%.15g\" y=\"%.15g\" z=\"%.15g\"/>", v[0], v[1], v[2]);
    out.append(s, size_t(n));
  }
  out += "</vertices><triangles>";
  // Polygons as fans; points and lines are left out.
  for (unsigned f = 0; f < mesh.mNumFaces; ++f)
  {
    // A quad 0 1 2 3 gives the triangles 0 1 2 and 0 2 3. A face of fewer than three corners never
    // enters the inner loop.
    const aiFace& face = mesh.mFaces[f];
    for (unsigned k = 2; k < face.mNumIndices; ++k)
    {
      const unsigned a = face.mIndices[0], b = face.mIndices[k - 1], c = face.mIndices[k];
      // Tested before corners is read with these indices.
      if (a >= mesh.mNumVertices || b >= mesh.mNumVertices || c >= mesh.mNumVertices)
        continue;
      // 3MF refuses a triangle of a corner twice.
      if (corners[a] == corners[b] || corners[b] == corners[c] || corners[a] == corners[c])
        continue;
      const int n = std::snprintf(s, sizeof s, "<triangle v1=\"%u\" v2=\"%u\" v3=\"%u\"/>", corners[a], corners[b], corners[c]);
      out.append(s, size_t(n));
    }
  }
  out += "</triangles></mesh></object>\n";
}

bool writeMember(const QString& path, const QByteArray& bytes)
{
  // A short write counts as a failure, and the flush brings out an error that would otherwise
  // surface when the file closes, unseen.
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}
} // namespace

bool kvnWrite3mf(const aiScene& scene, const QString& path, const QString& textureFolder, QString& error,
                 const kvnSceneOrigin& origin)
{
  if (!scene.mRootNode)
  {
    error = QStringLiteral("the scene has no root");
    return false;
  }
  std::string model =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<model unit=\"millimeter\" xml:lang=\"en-US\" "
    "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n<resources>\n<basematerials id=\"1\">\n";
  const QDir textures(textureFolder);
  // At least one base is written, even for a scene without materials: it is then a white
  // "Material0", and meshes with material index 0 still have an entry to point at.
  for (unsigned m = 0; m < std::max(1u, scene.mNumMaterials); ++m)
  {
    const aiMaterial* material = m < scene.mNumMaterials ? scene.mMaterials[m] : nullptr;
    aiString name;
    if (!material || material->Get(AI_MATKEY_NAME, name) != AI_SUCCESS)
      name.Set("Material" + std::to_string(m));
    model += "<base name=\"" + escaped(name.data, name.length) + "\" displaycolor=\"" +
             displayColour(material, textures) + "\"/>\n";
  }
  model += "</basematerials>\n";
  // The nodes depth first, each under the transforms of those above it.
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> stack{{scene.mRootNode, scene.mRootNode->mTransformation}};
  unsigned objects = 0;
  while (!stack.empty())
  {
    // Both are copied out before the pop, which destroys the entry.
    const aiNode* node = stack.back().first;
    const aiMatrix4x4 toRoot = stack.back().second;
    stack.pop_back();
    // A mesh whose material index has no base entry is left out, as its pindex would point past
    // the group. A mesh used by two nodes becomes two objects, each with its node's transform
    // worked into the vertices.
    for (unsigned m = 0; m < node->mNumMeshes; ++m)
      if (node->mMeshes[m] < scene.mNumMeshes && scene.mMeshes[node->mMeshes[m]] &&
          scene.mMeshes[node->mMeshes[m]]->mMaterialIndex < std::max(1u, scene.mNumMaterials))
        appendMesh(*scene.mMeshes[node->mMeshes[m]], 2 + objects++, toRoot, origin, model);
    // Pushed from the last to the first, so that the first child is popped first and objects keep
    // the tree's order.
    for (unsigned c = node->mNumChildren; c-- > 0;)
      if (node->mChildren[c])
        stack.emplace_back(node->mChildren[c], toRoot * node->mChildren[c]->mTransformation);
  }
  model += "</resources>\n<build>\n";
  // The same numbers the walk gave out: three objects are 2, 3 and 4.
  for (unsigned i = 0; i < objects; ++i)
    model += "<item objectid=\"" + std::to_string(2 + i) + "\"/>\n";
  model += "</build>\n</model>\n";

  // Removed with its contents when the function returns, on failure too.
  QTemporaryDir staging(QFileInfo(path).absolutePath() + QStringLiteral("/.kvn3mf-XXXXXX"));
  const QDir folder(staging.path());
  // The chain stops at the first failure. The folders come before the members, since opening a
  // file does not create its folder.
  const bool written =
    staging.isValid() && folder.mkpath(QStringLiteral("_rels")) && folder.mkpath(QStringLiteral("3D")) &&
    writeMember(folder.filePath(QStringLiteral("[Content_Types].xml")),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
                "</Types>\n") &&
    writeMember(folder.filePath(QStringLiteral("_rels/.rels")),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Target=\"/3D/3DModel.model\" Id=\"rel0\" "
                "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>\n") &&
    writeMember(folder.filePath(QString::fromLatin1(kModelMember)), QByteArray::fromStdString(model));
  if (!written)
  {
    error = QStringLiteral("cannot write the package's parts beside \"%1\"").arg(path);
    return false;
  }
  kvnArchiveWriteOptions options;
  options.deflateAll = true;
  // The archive is made from the staged files, so staging has to live until this call is done.
  return kvnWriteArchive(path, staging.path(),
                         {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                          QString::fromLatin1(kModelMember)},
                         &error, options);
}
