#ifndef KVN_PACKAGE_IMPORT_H
#define KVN_PACKAGE_IMPORT_H

// The render package import ("blo", "bpf"): a zip archive with "Model.bin",
// "Model.bin.materials", "imageNames.txt" and one XML description per
// material. It is extracted by the shared extractor into a fresh folder of
// its own, named by the import id and kept (the materials may use its
// images); every material with a description becomes a drawing material; the
// model becomes one new block, placed once in the current space.
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <QMap>
#include <QString>
#include <QStringList>

// "SQLSessionImages" and "Session_" to "<importId>_", "-" to nothing, then one
// entry per line of "imageNames.txt" with at least two fields ("key;name").
QMap<QString, QString> packageNameMap(const QString& importId, const QByteArray& imageNames);
// The material names of the key-to-name map, each once, in key order.
QStringList packageMaterialNames(const QMap<QString, QString>& keyToMaterial);
// The block of the active layout; model space when a floating viewport is current.
OdDbObjectId packageTargetSpace(OdDbDatabase* pDb);

// The model placed: placed holds its reference. A package that is not a
// readable archive or holds no model leaves placed empty and says why in
// failure (on the console without one); the model reader's errors pass.
// Render sessions are suspended while it builds and resumed on every way out.
void importPackageFile(OdDbDatabasePtr pDb, const QString& packagePath, bool enableSmoothNormalsAngle,
                       double smoothNormalsAngle, bool enableEdgeVisibilityAngle, bool createBackFaces,
                       OdDbObjectId& placed, QString* failure = nullptr);

// Model members may be large; the whole package larger still.
constexpr qint64 kvnPackageMaxMemberBytes = qint64(2) << 30;
constexpr qint64 kvnPackageMaxTotalBytes = qint64(4) << 30;

#endif
