#ifndef KVN_DB_FBX_SCENE_DESCRIPTOR_H
#define KVN_DB_FBX_SCENE_DESCRIPTOR_H

// Lists one animated FBX scene wrapper in its drawing's "FBXScenesDictionary":
// the file, the wrapper and its animation names, readable without loading
// the scene.
#include "OdArray.h"
#include "OdDbObject.h"
#include "OdString.h"

class kvnDbFbxSceneDescriptor;
typedef OdSmartPtr<kvnDbFbxSceneDescriptor> kvnDbFbxSceneDescriptorPtr;

class kvnDbFbxSceneDescriptor : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbFbxSceneDescriptor);

  static const OdInt32 classSerializationVersion = 100;
  static const wchar_t* dictionaryName() { return L"FBXScenesDictionary"; }

  kvnDbFbxSceneDescriptor() = default;

  OdString getSourceFile() const;
  void setSourceFile(const OdString& path);
  OdArray<OdString> getAnimations() const;
  void setAnimations(const OdArray<OdString>& names);
  OdDbObjectId getObjectId() const;
  void setObjectId(const OdDbObjectId& id);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  // The drawing's descriptors in key order, each open for read.
  static OdArray<kvnDbFbxSceneDescriptorPtr> getDbDescriptors(OdDbDatabase* pDb);
  // The FBX scene wrappers of a block, in record order; with recursive also
  // those inside the blocks of its references, once per path, as far as the
  // application's nested walk goes (kvnForEachEntityInBlock).
  static OdDbObjectIdArray findFbxInBlock(const OdDbObjectId& blockId, bool recursive);

private:
  OdArray<OdString> m_animations;
  OdString m_sourceFile;
  OdDbObjectId m_objectId;
};

#endif
