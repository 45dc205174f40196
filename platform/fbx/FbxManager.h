#ifndef FBX_MANAGER_H
#define FBX_MANAGER_H

// The manager side of the FBX layer: manager, I/O settings and the importer.
#include "FbxScene.h"

#include <memory>

class FbxIOSettings
{
public:
  static FbxIOSettings* Create(FbxManager* manager, const char* name);
  const FbxString& GetName() const { return m_name; }
  void Destroy() { delete this; }

private:
  explicit FbxIOSettings(const char* name) : m_name(name) {}
  FbxString m_name;
};

class FbxManager
{
public:
  static FbxManager* Create();
  void Destroy();

  void SetIOSettings(FbxIOSettings* settings);
  FbxIOSettings* GetIOSettings() const { return m_settings; }

  // The reader of a file: kFbxReader when the FBX reader accepts it (binary
  // or ASCII), -1 otherwise.
  static constexpr int kFbxReader = 0;
  int DetectReaderFileFormat(const char* utf8Path) const;
  // kFbxReader for "FBX binary (*.fbx)" and "FBX ascii (*.fbx)", else -1.
  int FindReaderIDByDescription(const char* description) const;
  // Nothing to unload: the reader is built in.
  void UnloadPlugins() {}

private:
  FbxManager() = default;
  ~FbxManager();
  FbxIOSettings* m_settings = nullptr;
};

class FbxImporter
{
public:
  static FbxImporter* Create(FbxManager* manager, const char* name);
  void Destroy() { delete this; }

  // Checks that the file exists and that the format is the FBX reader.
  bool Initialize(const char* utf8Path, int format = -1, FbxIOSettings* settings = nullptr);
  // Reads the file into the scene; false with the reason in GetStatus.
  bool Import(FbxScene* scene);
  const FbxString& GetStatus() const { return m_status; }

private:
  FbxImporter() = default;
  FbxManager* m_manager = nullptr;
  FbxString m_path;
  FbxString m_status;
  bool m_initialised = false;
};

#endif
