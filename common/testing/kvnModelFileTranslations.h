#ifndef KVN_MODEL_FILE_TRANSLATIONS_H
#define KVN_MODEL_FILE_TRANSLATIONS_H

// What a test reads of a model file at full precision, beside the general
// 3D library's single-precision reading of it.
#include "kvnTestSupport.h"

#include "OdGeVector3d.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstring>
#include <map>
#include <string>

namespace kvn {
namespace testing {

// The nodes' translations as the file writes them, in full, in the
// reader's axes, by node name: glTF's root node, COLLADA's first node of the
// scene, X3D's transform and X's frame "RootNode", FBX's models.
inline std::map<std::string, OdGeVector3d> nodeTranslationsIn(const QString& file)
{
  std::map<std::string, OdGeVector3d> found;
  const QByteArray bytes = QFileInfo(file).isFile() ? readFile(file) : QByteArray();
  const auto cells = [&](const QString& pattern, const QString& separator) {
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(QString::fromLatin1(bytes));
    return m.captured(1).simplified().split(QRegularExpression(separator), Qt::SkipEmptyParts);
  };
  if (file.endsWith(".gltf") || file.endsWith(".glb"))
  {
    QByteArray json = bytes;
    if (file.endsWith(".glb"))
    {
      quint32 length = 0;
      std::memcpy(&length, bytes.constData() + 12, 4);
      json = bytes.mid(20, int(length));
    }
    const QJsonObject root = QJsonDocument::fromJson(json).object().value("nodes").toArray().at(0).toObject();
    const QJsonArray t = root.value("translation").toArray();
    if (t.size() == 3)
      found[root.value("name").toString().toStdString()] = OdGeVector3d(t[0].toDouble(), t[1].toDouble(), t[2].toDouble());
  }
  else if (file.endsWith(".dae"))
  {
    const QStringList c = cells(QStringLiteral("<visual_scene[^>]*>\\s*<node id=\"RootNode\"[^>]*>\\s*<matrix[^>]*>([^<]*)</matrix>"), " ");
    if (c.size() == 16)
      found["RootNode"] = OdGeVector3d(c[3].toDouble(), c[7].toDouble(), c[11].toDouble());
  }
  else if (file.endsWith(".x3d"))
  {
    const QStringList c = cells(QStringLiteral("<Transform DEF='RootNode' translation='([^']*)'"), " ");
    if (c.size() == 3)
      found["RootNode"] = OdGeVector3d(c[0].toDouble(), c[1].toDouble(), c[2].toDouble());
  }
  else if (file.endsWith(".x"))
  {
    // Row vectors, the translation last; the file's left hand turned back as the reader turns it.
    const QStringList c = cells(QStringLiteral("Frame RootNode \\{\\s*FrameTransformMatrix \\{([^;]*);;"), "\\s*,\\s*");
    if (c.size() == 16)
      found["RootNode"] = OdGeVector3d(c[12].toDouble(), c[13].toDouble(), -c[14].toDouble());
  }
  else if (file.endsWith(".fbx"))
  {
    // Each model record (named "Model", an id, its name "<name>\0\1Model")
    // and the three doubles of its "Lcl Translation" property.
    const QByteArray model("\x05ModelL", 7), key("Lcl TranslationS", 16);
    for (int at = bytes.indexOf(model); at >= 0; at = bytes.indexOf(model, at + 1))
    {
      quint32 length = 0;
      std::memcpy(&length, bytes.constData() + at + 16, 4);
      const QByteArray name = bytes.mid(at + 20, int(length)).split('\0').first();
      const int next = bytes.indexOf(model, at + 1), p = bytes.indexOf(key, at);
      if (p < 0 || (next >= 0 && p > next))
        continue;
      // The second name, "", "A", then D and eight bytes three times.
      const int values = p + 16 + 4 + 15 + 5 + 6;
      double v[3];
      for (int a = 0; a < 3; ++a)
        std::memcpy(&v[a], bytes.constData() + values + 9 * a + 1, 8);
      found[name.toStdString()] = OdGeVector3d(v[0], v[1], v[2]);
    }
  }
  return found;
}

} // namespace testing
} // namespace kvn

#endif
