#ifndef KVN_PREVIEW_TESTING_H
#define KVN_PREVIEW_TESTING_H

// What the preview server's tests share: the server's state pointed at the
// built resources, with a fresh context and sessions, and standard output
// captured for the renderer error reports.
#include "kvnMaterialPreviewScene.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QStringList>

#include <mutex>

#include <gtest/gtest.h>

// The debug output while it lives.
class kvnDebugCapture
{
public:
  kvnDebugCapture() { m_previous = qInstallMessageHandler(&kvnDebugCapture::handle); }
  ~kvnDebugCapture() { qInstallMessageHandler(m_previous); }
  static QStringList& lines()
  {
    static QStringList captured;
    return captured;
  }
  static bool contains(const QString& text)
  {
    for (const QString& line : lines())
      if (line.contains(text))
        return true;
    return false;
  }

private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
  {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    lines().append(message);
  }
  QtMessageHandler m_previous;
};

class kvnPreviewStateTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    kvnDebugCapture::lines().clear();
    kvnPreviewServerState& state = previewServerState();
    state.sessionPath = kvn::testing::binDir();
    state.contentsPath = state.sessionPath + QStringLiteral("/Resources");
    state.resourcesFolder = (state.sessionPath + QStringLiteral("/resources")).toStdString();
    state.currentMaterialFile.clear();
    for (auto& session : state.sessions)
      session.second->releaseObjects();
    state.sessions.clear();
  }
  void TearDown() override
  {
    for (auto& session : previewServerState().sessions)
      session.second->releaseObjects();
    previewServerState().sessions.clear();
  }
  // The context and both sessions as the server makes them; the reports it printed.
  std::string createContext()
  {
    ::testing::internal::CaptureStdout();
    if (!previewServerState().renderContext)
      createRenderContext();
    else
    {
      for (const char* name : {"matball", "matball_wnd"})
      {
        auto scene = std::make_shared<kvnMaterialPreviewScene>();
        kvnMatBall ignored;
        scene->setupScene(ignored, previewServerState().renderContext, 0, 0, true);
        previewServerState().sessions[QString::fromLatin1(name)] = scene;
      }
    }
    return ::testing::internal::GetCapturedStdout();
  }
};

#endif
