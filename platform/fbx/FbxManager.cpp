#include "FbxManager.h"

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Present only in sanitizer builds: the fuzz driver's death callback must not run in the probe.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace
{
const unsigned int kReadFlags = aiProcess_ValidateDataStructure | aiProcess_FindDegenerates | aiProcess_SortByPType;

void configure(Assimp::Importer& importer)
{
  importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
  importer.SetPropertyBool(AI_CONFIG_FBX_CONVERT_TO_M, false);
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
}

bool fbxReaderAccepts(const char* path)
{
  Assimp::Importer importer;
  const Assimp::BaseImporter* reader = importer.GetImporter("fbx");
  return reader && path && reader->CanRead(path, importer.GetIOHandler(), true);
}

// Assimp 5.2 recurses without end on some damaged files (a node connected to itself) and
// overflows the stack, which no caller can catch. A child process reads the file first; a
// file that the child does not survive is refused before the real read.
const int kProbeRead = 0;
const int kProbeRefused = 97;

std::string probeInChild(const char* path)
{
  const pid_t pid = fork();
  if (pid < 0)
    return std::string("the file cannot be checked: ") + std::strerror(errno);
  if (pid == 0)
  {
    if (__sanitizer_set_death_callback)
      __sanitizer_set_death_callback(nullptr);
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
      std::signal(sig, SIG_DFL);
    Assimp::Importer importer;
    configure(importer);
    _exit(importer.ReadFile(path, kReadFlags) ? kProbeRead : kProbeRefused);
  }
  int status = 0;
  pid_t waited;
  do
    waited = waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited != pid)
    return std::string("the file cannot be checked: ") + std::strerror(errno);
  if (WIFEXITED(status) && (WEXITSTATUS(status) == kProbeRead || WEXITSTATUS(status) == kProbeRefused))
    return std::string();
  if (WIFSIGNALED(status))
    return "the FBX reader fails on this file (it stops with signal " + std::to_string(WTERMSIG(status)) + ")";
  return "the FBX reader fails on this file";
}

bool readFromFbxReader(const aiScene* scene)
{
  if (!scene || !scene->mMetaData)
    return false;
  aiString format;
  return scene->mMetaData->Get("SourceAsset_Format", format) && std::strstr(format.C_Str(), "FBX") != nullptr;
}
}

FbxIOSettings* FbxIOSettings::Create(FbxManager*, const char* name)
{
  return new FbxIOSettings(name);
}

FbxManager* FbxManager::Create()
{
  return new FbxManager();
}

void FbxManager::Destroy()
{
  delete this;
}

FbxManager::~FbxManager()
{
  if (m_settings)
    m_settings->Destroy();
}

void FbxManager::SetIOSettings(FbxIOSettings* settings)
{
  if (m_settings && m_settings != settings)
    m_settings->Destroy();
  m_settings = settings;
}

int FbxManager::DetectReaderFileFormat(const char* utf8Path) const
{
  return fbxReaderAccepts(utf8Path) ? kFbxReader : -1;
}

int FbxManager::FindReaderIDByDescription(const char* description) const
{
  if (description && (!std::strcmp(description, "FBX binary (*.fbx)") || !std::strcmp(description, "FBX ascii (*.fbx)")))
    return kFbxReader;
  return -1;
}

FbxImporter* FbxImporter::Create(FbxManager* manager, const char*)
{
  FbxImporter* importer = new FbxImporter();
  importer->m_manager = manager;
  return importer;
}

bool FbxImporter::Initialize(const char* utf8Path, int format, FbxIOSettings*)
{
  m_initialised = false;
  m_path = FbxString(utf8Path);
  if (!utf8Path || !*utf8Path)
  {
    m_status = "no file name";
    return false;
  }
  std::ifstream probe(utf8Path, std::ios::binary);
  if (!probe)
  {
    m_status = "the file cannot be opened";
    return false;
  }
  if (format == -1)
    format = fbxReaderAccepts(utf8Path) ? FbxManager::kFbxReader : -1;
  if (format != FbxManager::kFbxReader)
  {
    m_status = "unknown file format";
    return false;
  }
  m_status = FbxString();
  m_initialised = true;
  return true;
}

bool FbxImporter::Import(FbxScene* scene)
{
  if (!scene)
  {
    m_status = "no scene";
    return false;
  }
  if (!m_initialised)
  {
    if (m_status.IsEmpty())
      m_status = "the importer is not initialised";
    return false;
  }
  if (!fbxReaderAccepts(m_path))
  {
    m_status = "not an FBX file";
    return false;
  }
  const std::string fault = probeInChild(m_path.str().c_str());
  if (!fault.empty())
  {
    m_status = FbxString(fault.c_str());
    return false;
  }
  Assimp::Importer importer;
  configure(importer);
  const aiScene* read = importer.ReadFile(m_path.str(), kReadFlags);
  if (!read)
  {
    const char* reason = importer.GetErrorString();
    m_status = FbxString(reason && *reason ? reason : "the file cannot be read");
    return false;
  }
  if (!readFromFbxReader(read))
  {
    m_status = "not an FBX file";
    return false;
  }
  scene->adopt(importer.GetOrphanedScene());
  m_status = FbxString();
  return true;
}
