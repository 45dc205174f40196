#ifndef KVN_FBX_TEST_RECORDS_H
#define KVN_FBX_TEST_RECORDS_H

// A scene wrapper record of one triangle written field by field, in the
// layout of a given version, for tests and fuzz seeds.
#include "kvnDbFbxSceneWrapper.h"

#include "OdDbTaggedFiler.h"

#include <vector>

struct kvnFbxTestRecord
{
  OdInt32 version = 107;
  bool withNames = true;  // two stacks, "Walk" and "Run"
  bool withHints = true;  // 2.5 and 4.0 (written from 107)
  const OdChar* source = OD_T("/nowhere/deer.fbx");
};

inline OdSmartPtr<OdDbTaggedFiler> kvnFbxTriangleRecord(OdDbDatabase* pDb, const kvnFbxTestRecord& r)
{
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  kvnDbFbxSceneWrapperPtr base = kvnDbFbxSceneWrapper::createObject();
  base->OdDbEntity::dwgOutFields(f);
  const auto identity = [&]() {
    for (int i = 0; i < 16; ++i)
      f->wrDouble(i % 5 == 0 ? 1.0 : 0.0);
  };
  const auto ints = [&](std::vector<OdInt32> v) {
    f->wrInt32(OdInt32(v.size()));
    if (!v.empty())
      f->wrBytes(v.data(), OdUInt32(v.size() * 4));
  };
  f->wrInt32(r.version);
  f->wrString(OdString(r.source));
  f->wrInt32(3);
  f->wrInt32(4);
  for (int t = 0; t < 5; ++t)
    f->wrInt32(t * 100);
  identity();
  f->wrInt32(1);
  f->wrInt64(7);
  f->wrString(OD_T("Leaf"));
  for (int i = 0; i < 5; ++i)
    f->wrInt32(0); // mappers, colours, normals, visibility, markers
  ints({3, 0, 1, 2});
  ints({0});
  for (int i = 0; i < 3; ++i)
    f->wrInt32(0); // vertex colours, normals, mapping coordinates
  const double points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  f->wrInt32(3);
  f->wrBytes(points, sizeof(points));
  if (r.version >= 104)
  {
    f->wrInt32(3); // vertex faces
    for (int v = 0; v < 3; ++v)
      ints({0});
  }
  if (r.version >= 102)
  {
    const OdUInt8 edges[3] = {1, 1, 2};
    f->wrInt32(3);
    f->wrBytes(edges, 3);
  }
  identity();
  f->wrInt32(1); // materials
  f->wrDbHandle(OdDbHandle());
  f->wrInt32(1); // coincident vertices
  f->wrInt32(1);
  ints({2});
  if (r.version >= 105)
  {
    f->wrInt32(r.withNames ? 2 : 0);
    if (r.withNames)
    {
      f->wrString(OD_T("Walk"));
      f->wrString(OD_T("Run"));
    }
    f->wrInt32(0); // poses
    if (r.version >= 107)
    {
      f->wrInt32(r.withHints ? 2 : 0);
      if (r.withHints)
      {
        f->wrDouble(2.5);
        f->wrDouble(4.0);
      }
    }
    f->wrInt32(1);
    f->wrInt32(0);
  }
  if (r.version >= 106)
    for (int i = 0; i < 5; ++i)
      f->wrBool(i % 2 == 0);
  f->rewind();
  return f;
}

#endif
