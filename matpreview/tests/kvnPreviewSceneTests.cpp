#include "kvnPreviewTesting.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace
{
int countOf(const std::string& text, const std::string& what)
{
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}
} // namespace

using kvnPreviewScene = kvnPreviewStateTest;

TEST_F(kvnPreviewScene, ReportHasFourLines)
{
  ::testing::internal::CaptureStdout();
  reportRenderError(-3, "scene.cpp", 42);
  EXPECT_EQ("ERROR detected - program will stop.\nfile = scene.cpp\nline = 42\nerror code = -3\n",
            ::testing::internal::GetCapturedStdout());
}

TEST_F(kvnPreviewScene, StartUpMakesBothSessionsAtAnEmptyCanvas)
{
  // With the resources in place the start-up reports nothing: not the two
  // plug-ins it never uses, not the buffers an empty canvas has no use for.
  // Without OpenEXR in the build the sky image is not there: each setup
  // reports its load, name and use.
  const bool sky = QFileInfo(QString::fromStdString(previewServerState().resourcesFolder) +
                             "/Textures/envLightImage.exr").isFile();
  const std::string reports = createContext();
  EXPECT_EQ(sky ? 0 : 6, countOf(reports, "ERROR detected")) << reports;
  ASSERT_NE(nullptr, previewServerState().renderContext);
  ASSERT_EQ(2u, previewServerState().sessions.size());
  for (const char* name : {"matball", "matball_wnd"})
  {
    const auto& scene = previewServerState().sessions.at(QString::fromLatin1(name));
    EXPECT_EQ(0, scene->canvasWidth);
    EXPECT_EQ(0, scene->canvasHeight);
    EXPECT_EQ(nullptr, scene->frameBuffer);
    ASSERT_EQ(1u, scene->matballs.size());
    EXPECT_NE(nullptr, scene->matballs[0].outer);
  }
  unsigned recursion = 0;
  EXPECT_EQ(PVR_SUCCESS, pvrContextGetParameter1u(previewServerState().renderContext, 0x11B, &recursion));
  EXPECT_EQ(10u, recursion);
}

TEST_F(kvnPreviewScene, SetupsAtSeveralCanvasSizes)
{
  createContext();
  kvnMaterialPreviewScene& scene = *previewServerState().sessions.at("matball");
  // Without OpenEXR in the build the sky image is not there: its load, name and use are reported.
  const bool sky = QFileInfo(QString::fromStdString(previewServerState().resourcesFolder) +
                             "/Textures/envLightImage.exr").isFile();
  for (const auto& size : {std::make_pair(256, 128), std::make_pair(64, 64), std::make_pair(256, 128)})
  {
    ::testing::internal::CaptureStdout();
    kvnMatBall ball;
    scene.setupScene(ball, previewServerState().renderContext, size.first, size.second, true);
    scene.clearFrameBuffer();
    scene.renderFrame();
    EXPECT_EQ(sky ? 0 : 3, countOf(::testing::internal::GetCapturedStdout(), "ERROR detected"));
    EXPECT_EQ(1u, scene.matballs.size());
    EXPECT_EQ(ball.outer, scene.matballs[0].outer);
    size_t bytes = 0;
    EXPECT_EQ(PVR_SUCCESS, pvrFrameBufferGetInfo(scene.resolvedFrameBuffer, PVR_FRAMEBUFFER_DATA, 0, nullptr, &bytes));
    EXPECT_EQ(size_t(size.first * size.second * 16), bytes);
    EXPECT_EQ(size_t(size.first * size.second * 4), scene.pixels.size());
    float gamma = 0;
    EXPECT_EQ(PVR_SUCCESS, pvrContextGetParameter1f(scene.context, 0x124, &gamma));
    EXPECT_FLOAT_EQ(2.2f, gamma);
  }
  // The resolved frame is what is saved: the raw buffer would hold sums and counts.
  QTemporaryDir dir;
  scene.saveFrameBuffer(dir.filePath("frame.png").toUtf8());
  const QImage saved(dir.filePath("frame.png"));
  ASSERT_EQ(QSize(256, 128), saved.size());
  const float* px = &scene.pixels[(64 * 256 + 128) * 4];
  EXPECT_NEAR(int(std::min(1.0f, px[0]) * 255 + 0.5f), qRed(saved.pixel(128, 64)), 1);
}

TEST_F(kvnPreviewScene, RenderFrameKeepsPixelsWhenTheBufferDoesNotFitTheCanvas)
{
  createContext();
  kvnMaterialPreviewScene& scene = *previewServerState().sessions.at("matball");
  kvnMatBall ball;
  ::testing::internal::CaptureStdout();
  scene.setupScene(ball, previewServerState().renderContext, 16, 8, true);
  scene.renderFrame();
  const std::vector<float> before = scene.pixels;
  scene.canvasWidth = 17;
  scene.renderFrame();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(before, scene.pixels);
}

TEST_F(kvnPreviewScene, MissingMeshesAndImagesAreReportedAndSkipped)
{
  createContext();
  QTemporaryDir empty;
  previewServerState().resourcesFolder = empty.path().toStdString();
  kvnMaterialPreviewScene& scene = *previewServerState().sessions.at("matball");
  kvnMatBall ball;
  ::testing::internal::CaptureStdout();
  scene.setupScene(ball, previewServerState().renderContext, 32, 32, true);
  const std::string reports = ::testing::internal::GetCapturedStdout();
  // Three shape transforms, the floor's material, two images and their uses.
  EXPECT_GE(countOf(reports, "ERROR detected - program will stop."), 6) << reports;
  EXPECT_EQ(nullptr, ball.outer);
  EXPECT_EQ(nullptr, scene.floorShape);
  EXPECT_EQ(nullptr, scene.iblImage);
  EXPECT_NE(nullptr, scene.envLight);
  EXPECT_NE(nullptr, scene.frameBuffer);
  // It still renders: an empty scene under the sky.
  ::testing::internal::CaptureStdout();
  scene.renderFrame();
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  EXPECT_EQ(32u * 32u * 4u, scene.pixels.size());
}
