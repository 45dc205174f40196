#ifndef KVN_FBX_BINARY_LAYOUT_H
#define KVN_FBX_BINARY_LAYOUT_H

// The binary FBX layout: a 27-byte header ("Kaydara FBX Binary  ", 0x00,
// 0x1A, 0x00, the version as uint32), the top-level node records, a null
// record and the footer. A node record is its end offset (from the file's
// start), its property count and its property bytes' length (uint64 from
// version 7500, uint32 before), the name's length (uint8), the name, the
// properties, and then the nested records; a nested list ends with a null
// record (the header's size in zero bytes). The footer is a 16-byte id,
// zeros to the next multiple of 16, four zeros, the version, 120 zeros and
// a 16-byte mark.
//
// The general 3D library writes its nested lists without their null
// records, which its own reader and others refuse. kvnFbxCloseNodeLists
// writes the same records again with a null record after every nested list
// (and in every record that has neither properties nor nested records).
#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <array>
#include <unordered_map>

// The file laid out again in `out`; false with the reason in `error` when
// `in` is not a binary FBX file whose records stay inside it.
bool kvnFbxCloseNodeLists(const QByteArray& in, QByteArray& out, QString& error);

// The file at `path` rewritten by kvnFbxCloseNodeLists; false with the
// reason in `error` (the file is then left as it was).
bool kvnFbxCloseNodeListsInFile(const QString& path, QString& error);

// The file's length unit: the value of the "UnitScaleFactor" and
// "OriginalUnitScaleFactor" properties of its global settings (centimetres
// per unit) set in place in the bytes; false, bytes as they were, when the
// file has no such double property.
bool kvnFbxSetUnitScaleFactor(QByteArray& bytes, double centimetresPerUnit);

// The "Lcl Translation" of each model named in `byName` set in place in
// the bytes (three doubles); the number of models so set.
size_t kvnFbxSetModelTranslations(QByteArray& bytes, const std::unordered_map<QByteArray, std::array<double, 3>>& byName);

#endif
