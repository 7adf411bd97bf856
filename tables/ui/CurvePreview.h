// The curve preview of the chart-family editor window: one chart of 285 x 170 pixels (at 96
// pixels per inch) with the plotted curve (Series1: red line, width 2, diamond marks) and two
// inactive series, both axes labelled by the preview rules (PreviewFormat.h).
#pragma once

#include "tables/ui/PreviewFormat.h"

#include <QChartView>

class QCategoryAxis;
class QLineSeries;

namespace vx::tables::ui {

class TCurvePreview : public QChartView {
 public:
  explicit TCurvePreview(QWidget* parent = nullptr);

  // Shows the model: the curve, the titles, the ranges, the reversal and the labels.
  void Draw(const TPreviewModel& model);

  QLineSeries* Series1() const { return fSeries1; }
  QLineSeries* Series2() const { return fSeries2; }
  QLineSeries* Series3() const { return fSeries3; }
  QCategoryAxis* AxisX() const { return fAxisX; }
  QCategoryAxis* AxisY() const { return fAxisY; }
  const TPreviewModel& Model() const { return fModel; }

 private:
  QLineSeries* fSeries1 = nullptr;
  QLineSeries* fSeries2 = nullptr;
  QLineSeries* fSeries3 = nullptr;
  QCategoryAxis* fAxisX = nullptr;
  QCategoryAxis* fAxisY = nullptr;
  TPreviewModel fModel;
};

// The drawing surface shown at the chart's place instead of the chart when a table asks for it
// (RowsOption): the same curve drawn directly, with the axis titles and end labels.
class TPaintBoxPreview : public QWidget {
 public:
  explicit TPaintBoxPreview(QWidget* parent = nullptr) : QWidget(parent) {}
  void Draw(const TPreviewModel& model);
  const TPreviewModel& Model() const { return fModel; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPreviewModel fModel;
};

}  // namespace vx::tables::ui
