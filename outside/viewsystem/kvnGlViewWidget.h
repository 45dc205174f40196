#ifndef KVN_GL_VIEW_WIDGET_H
#define KVN_GL_VIEW_WIDGET_H

// The OpenGL drawing of a graphics view: the recordings of the view's models
// drawn with the view's own camera, render mode and device background, and
// styled as the bitmap device styles them (OdGsRecordStyle). One vertex
// buffer per node, built again only when the node was recorded again (its
// generation), a layer its records take their style from changed, or the
// render mode, palette or lineweight scale did. Lines are quads of their
// lineweight in pixels, faces of shells, meshes and filled polygons are lit
// by a directional light in shaded modes, texts are their outlines: where
// the context draws instances, each glyph of a text is one instance of its
// outline, kept once in a table for every text (OdGsTextGlyphs) and drawn
// at the level of detail of its size on screen. The widget takes no input:
// mouse and keys go to its parent, which owns the view.
#include <QColor>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <functional>
#include <memory>
#include <vector>

class OdGsView;
class OdDbStub;
class QPainter;

class kvnGlViewWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
  Q_OBJECT

public:
  // The view is asked for at each frame (null: only the background shows),
  // so the owner may build its graphics anew without telling the widget.
  using ViewSource = std::function<OdGsView*()>;
  explicit kvnGlViewWidget(ViewSource source, QWidget* parent = nullptr);
  ~kvnGlViewWidget() override;

  // Painted over each frame (grips, rubber bands).
  void setOverlayPainter(std::function<void(QPainter&)> painter);
  // Drawables drawn again over everything, dashed in the colour, besides
  // the nodes their model highlights.
  void setHighlighted(const std::vector<OdDbStub*>& ids, const QColor& color = QColor(30, 144, 255));

  // Node buffers held, and node buffers built since the widget was made.
  int nodeBufferCount() const;
  int buffersBuilt() const;
  // The vertex buffers the nodes' vertices share, and the draw calls of the last frame.
  int sharedBufferCount() const;
  int drawCalls() const;
  // The calls that sent nodes' elements to the shared buffers, since they were made.
  int bufferUploads() const;
  // The bytes of the nodes' vertices, glyphs and strokes the shared buffers hold.
  qint64 bufferBytesHeld() const;
  // Texts drawn as instances of shared glyphs (the context can; allowed,
  // as it is unless turned off): otherwise their outlines are lines in the
  // nodes' own vertices, built again for the zoom.
  bool drawsSharedGlyphs() const;
  void setSharedGlyphs(bool allowed);
  // Frames painted since the widget was made.
  int framesPainted() const;
  // The last frame could not be drawn (no shaders); the reason is in the log.
  bool hasFailed() const { return m_failed; }

protected:
  void initializeGL() override;
  void paintGL() override;

private:
  struct Cache;
  void releaseGl();

  ViewSource m_source;
  std::function<void(QPainter&)> m_overlay;
  std::unique_ptr<Cache> m_pCache;
  bool m_failed = false;
};

// Views can draw with OpenGL here: a windowing platform (not offscreen or
// minimal) on which a context with shaders can be created and made current.
// KVN_VIEW_GL=0 in the environment turns it off. The answer is kept.
bool kvnGlViewAvailable();

#endif
