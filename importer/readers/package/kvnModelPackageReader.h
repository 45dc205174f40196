#ifndef KVN_MODEL_PACKAGE_READER_H
#define KVN_MODEL_PACKAGE_READER_H

// The model package files of render packages and Revit exchange packages.
// Both are little-endian, unaligned; a string is Latin-1 bytes ended by a
// zero byte, at most 2047 of them.
//
// "Model.bin": uint32 recordCount, then the records. A record: a 73-byte
// header (uint32 version <= 112, int32 keyNumber1, 2 reserved, int32
// keyNumber2, int32 layerNumber, 9 reserved int32/uint32 fields, uint32
// cornerCount, loopCount, positionCount, uint8 reserved); faces until their
// loops add up to loopCount (uint32 faceLoopCount, then per loop uint32
// cornerCount and 60-byte corners: normal, texture coordinate, reserved,
// uint32 positionIndex, reserved); positionCount entries of a point and a
// uint32 colour; name1; name2 from version 108; from version 102 uint32
// instanceCount and the instances (a column-major 4x4 matrix of float64, from
// version 105 scale and rotation, from 106 and from 112 one reserved int32
// each); from version 107 a reserved int32.
//
// "Model.bin.materials": uint32 first (above 100000 the version, then uint32
// nameCount; else the name count itself), the names, uint32 assignmentCount,
// the assignments (key, material, back material, and above version 100000 a
// reserved int32 and three float64).
//
// Every count is checked against the bytes that remain before anything is
// allocated; a file that ends early or does not hold together raises an
// OdError naming the file and the offset. Records read before it stay.
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3dArray.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <QMap>
#include <QString>

class QIODevice;

struct ModelRecord
{
  OdGePoint3dArray vertices;
  OdArray<OdInt32> faceList;  // per loop: its count (negative for a hole), its vertices
  OdGeVector3dArray normals;
  OdArray<OdGePoint3d> texCoords;
  QString key;
  QString name1;
  OdInt32 layerNumber = 0;
  OdArray<OdGeMatrix3d> placements;
  OdUInt32 version = 0;
};

constexpr OdUInt32 kvnModelPackageVersion = 112;

// One string: the bytes before the zero byte, as Latin-1 text.
QString readByteString(QIODevice& device);
// One record; windingMode 0 keeps the loops, 1 reverses those that turn
// counter-clockwise about their first three corners, 2 reverses all.
ModelRecord readModelRecord(QIODevice& device, OdInt32 windingMode);

// Every record of a geometry file as a mesh in a new block of its own, each
// placement a reference to it in target. enableSmoothing, enableEdgeVisibility
// and edgeVisibilityAngle have no effect.
void readModelRecords(QIODevice& device, OdDbBlockTableRecordPtr target, bool usePolyMesh, bool enableSmoothing,
                      double smoothingAngle, bool enableEdgeVisibility, double edgeVisibilityAngle,
                      bool createBackFaces, QMap<QString, OdDbObjectId>* blockIds,
                      const QMap<QString, QString>& keyToMaterial, const QMap<QString, OdDbObjectId>& materialIds,
                      OdInt32 windingMode);
// The assignment file into keyToMaterial (key, and key + " (BF)" for a back material).
void readMaterialAssignments(QIODevice& device, QMap<QString, QString>& keyToMaterial);

// The layer "<name1>_<layerNumber>" made valid, made from the current layer when missing.
OdDbObjectId layerForRecord(OdDbDatabase* pDb, OdInt32 layerNumber, const QString& name1);
// The key keyToMaterial holds for a record key, by the fallbacks; the key itself when none.
QString materialKeyFor(const QString& key, const QMap<QString, QString>& keyToMaterial);

// The names the render package import uses.
inline void readMaterialKeys(QIODevice& device, QMap<QString, QString>& keyToMaterial)
{
  readMaterialAssignments(device, keyToMaterial);
}
inline void readModelFile(QIODevice& device, OdDbBlockTableRecordPtr target, bool usePolyMesh, bool enableSmoothing,
                          double smoothingAngle, bool enableEdgeVisibility, double edgeVisibilityAngle,
                          bool createBackFaces, QMap<QString, OdDbObjectId>* blockIds,
                          const QMap<QString, QString>& keyToMaterial, const QMap<QString, OdDbObjectId>& materialIds,
                          OdInt32 windingMode)
{
  readModelRecords(device, target, usePolyMesh, enableSmoothing, smoothingAngle, enableEdgeVisibility,
                   edgeVisibilityAngle, createBackFaces, blockIds, keyToMaterial, materialIds, windingMode);
}

#endif
