#ifndef KVN_FILE_NODE_TRANSLATIONS_H
#define KVN_FILE_NODE_TRANSLATIONS_H

// The nodes' translations as a model file writes them, at full precision,
// by node name, in the library's Y-up axes: the library reads them in
// single precision, which at survey coordinates is a step of a quarter
// metre. Read from glTF's nodes, COLLADA's node matrices, X3D's transforms,
// X's frame matrices and binary FBX's models' "Lcl Translation"; other
// formats, names met twice and files past 256 MB give none.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>

QHash<QByteArray, std::array<double, 3>> kvnFileNodeTranslations(const QString& path);

#endif
