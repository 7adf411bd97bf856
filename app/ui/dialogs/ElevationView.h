// The elevation view: the soil-pile profile of the current project (soil layers as hatched
// bands, the ground line, the layer depths and the pile) drawn to one scale, with the depth
// under the mouse in the caption, and printed on one landscape page. The geometry and the
// drawing are plain functions on a QPainter, so the window, a QImage and a printer share them.
#pragma once

#include "entry/ui/UiServices.h"

#include <QPointF>
#include <QSize>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QPainter;
class QPushButton;

namespace vx::project {
class TProgramData;
}
namespace vx::tables {
class TGridTableBase;
}
namespace vx::app {
class TProjectSession;
}

namespace vx::app::ui {

struct TSoilBand {
  long double top = 0;
  long double bottom = 0;
  bool sand = false;  // soil types 2, 4 and 6
};

// The drawing in world units: x across with 0 on the pile axis, y depth below the ground.
struct TElevationProfile {
  std::vector<TSoilBand> layers;
  // Pile outlines: top-left, bottom-left, top-right, bottom-right.
  std::vector<std::array<QPointF, 4>> DataG;
  long double DLeft = 0, DRight = 0, DTop = 0, DBottom = 0;
  long double diam1 = 0;
  long double dleng1 = 0;
  bool CircPile = true;
};

// The visible window in world units after the aspect correction; NoDraw when it failed.
struct TElevationWindow {
  long double Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool NoDraw = false;
};

// Layers and pile of the project (the soil-layer table D2 gives the layer depths and kinds).
TElevationProfile BuildElevationProfile(const project::TProgramData& data, const tables::TGridTableBase& D2);
// Equal scales in both directions for a client area of that size; NoDraw for an empty area
// or a drawing without extent.
TElevationWindow AspectCorrect(const TElevationProfile& profile, QSize client);
QPoint WorldToScreen(const TElevationWindow& w, QSize client, QPointF world);
QPointF ScreenToWorld(const TElevationWindow& w, QSize client, QPointF screen);
// The caption while the mouse is over the drawing: "  Depth: " and the depth with 1 decimal.
QString DepthCaption(long double depth);
// "depth= 0 - 360; Sand"
QString LayerText(const TSoilBand& band);

// Draws the screen picture into `client` (the whole paint device area from 0,0). Sizes in
// pixels (text, ticks, hatch pitch) scale with the device's logical resolution over 96.
void PaintElevation(QPainter& painter, QSize client, const TElevationProfile& profile,
                    const TElevationWindow& window, bool omitHatches);
// Draws the printed page of width W and height H (device units at `dpi`).
void PaintElevationPage(QPainter& painter, QSize page, int dpi, const TElevationProfile& profile, bool omitHatches);

// The window. Its content is painted on the window itself, with the Print, Omit Hatches and
// Close controls at its right edge.
class TDlgSideView : public QWidget, public vx::ui::TChildForm {
  Q_OBJECT

 public:
  explicit TDlgSideView(TProjectSession& session, QWidget* parent = nullptr);

  void FormActivate() override;
  void FormResize();
  // Prints on one landscape page through the printer service; false when cancelled or failed.
  bool Button1Click();

  const TElevationProfile& Profile() const { return fProfile; }
  const TElevationWindow& View() const { return fWindow; }
  bool NoDraw() const { return fNoDraw; }
  bool Closed() const { return fClosed; }
  QCheckBox* OmitHatches() const { return fOmit; }
  QPushButton* PrintButton() const { return fPrint; }
  QPushButton* CloseButton() const { return fClose; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TProjectSession& fSession;
  TElevationProfile fProfile;
  TElevationWindow fWindow;
  bool fNoDraw = false;
  bool fClosed = false;
  QPushButton* fPrint = nullptr;
  QCheckBox* fOmit = nullptr;
  QPushButton* fClose = nullptr;
};

}  // namespace vx::app::ui
