/*
 * Draws a TPreviewModel in two ways. TCurvePreview builds a chart once: three line series sharing
 * two category axes, with only the first shown. Its Draw replaces that series' points and rebuilds
 * each axis's labels, range, reversal and title. TPaintBoxPreview keeps the model and repaints by
 * hand, mapping model coordinates into a plot rectangle with QPainter. Both keep the last model
 * for Model().
 */
#include "tables/ui/CurvePreview.h"

#include <QCategoryAxis>
#include <QChart>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPolygonF>

namespace vx::tables::ui {

namespace {

// Builds a size-by-size marker image on a transparent background: a filled diamond or a filled
// square in the given color.
QImage Mark(QColor color, int size, bool diamond) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  const double h = size / 2.0;
  // The diamond's corners are the midpoints of the image's edges.
  if (diamond) p.drawPolygon(QPolygonF({QPointF(h, 0), QPointF(size, h), QPointF(h, size), QPointF(0, h)}));
  else p.drawRect(QRectF(0, 0, size, size));
  return img;
}

void SetupAxis(QCategoryAxis* axis) {
  // Labels sit at their category values, and setTruncateLabels(false) keeps them whole.
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setTruncateLabels(false);
  QFont f = axis->labelsFont();
  f.setPixelSize(10);
  axis->setLabelsFont(f);
  QFont t = axis->titleFont();
  t.setPixelSize(10);
  axis->setTitleFont(t);
  axis->setGridLineVisible(true);
}

}  // namespace

TCurvePreview::TCurvePreview(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setTitle(QString());
  chart->setMargins(QMargins(2, 2, 10, 2));  // room for the last x label
  chart->setBackgroundRoundness(0);
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);

  fSeries1 = new QLineSeries();
  QPen pen(Qt::red);
  pen.setWidth(2);
  fSeries1->setPen(pen);
  fSeries1->setLightMarker(Mark(Qt::red, 7, true));
  fSeries1->setMarkerSize(7);
  fSeries2 = new QLineSeries();
  QPen green(Qt::green);
  green.setWidth(2);
  fSeries2->setPen(green);
  fSeries2->setLightMarker(Mark(Qt::green, 5, false));
  fSeries3 = new QLineSeries();
  fSeries3->setLightMarker(Mark(Qt::blue, 5, false));
  chart->addSeries(fSeries1);
  chart->addSeries(fSeries2);
  chart->addSeries(fSeries3);

  fAxisX = new QCategoryAxis();
  fAxisY = new QCategoryAxis();
  SetupAxis(fAxisX);
  SetupAxis(fAxisY);
  chart->addAxis(fAxisX, Qt::AlignBottom);
  chart->addAxis(fAxisY, Qt::AlignLeft);
  // Attaching each series to both axes makes all series share the same ranges.
  for (QLineSeries* s : {fSeries1, fSeries2, fSeries3}) {
    s->attachAxis(fAxisX);
    s->attachAxis(fAxisY);
  }
  // Series2 and Series3 are kept inactive.
  fSeries2->setVisible(false);
  fSeries3->setVisible(false);
}

void TCurvePreview::Draw(const TPreviewModel& model) {
  fModel = model;
  fSeries1->replace(model.points);
  fSeries2->clear();
  fSeries3->clear();
  fSeries2->setVisible(false);
  fSeries3->setVisible(false);
  auto apply = [](QCategoryAxis* axis, const TPreviewAxis& a) {
    // Old categories are removed first; otherwise labels of the previous model would remain next
    // to the new ones.
    for (const QString& label : axis->categoriesLabels()) axis->remove(label);
    // The start value is set to the range minimum, so the first category begins at the axis start.
    axis->setStartValue(a.min);
    axis->setRange(a.min, a.max);
    for (const auto& [value, text] : a.labels) axis->append(text, value);
    axis->setReverse(a.reverse);
    axis->setTitleText(a.title);
  };
  apply(fAxisX, model.x);
  apply(fAxisY, model.y);
}

void TPaintBoxPreview::Draw(const TPreviewModel& model) {
  fModel = model;
  // update() only schedules a repaint; the drawing happens in paintEvent.
  update();
}

void TPaintBoxPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  QFont f = font();
  f.setPixelSize(10);
  p.setFont(f);
  const QFontMetrics fm(f);
  const int lh = fm.height();
  // The left margin fits seven digits of label text; the bottom margin leaves two text lines for
  // the x labels and the x title.
  const QRect plot = rect().adjusted(fm.horizontalAdvance(QStringLiteral("0000000")) + 4, 4, -10, -2 * lh - 4);
  p.setPen(Qt::gray);
  p.drawRect(plot);
  auto mapX = [&](double x) {
    // Linear mapping: with min 0, max 10 and x 5, t is 0.5 and the point lies mid-plot; reverse
    // uses 1 - t.
    const double t = (x - fModel.x.min) / (fModel.x.max - fModel.x.min);
    return plot.left() + (fModel.x.reverse ? 1 - t : t) * plot.width();
  };
  auto mapY = [&](double y) {
    const double t = (y - fModel.y.min) / (fModel.y.max - fModel.y.min);
    // Subtracting from the bottom edge makes y grow upward, as in the chart.
    return plot.bottom() - (fModel.y.reverse ? 1 - t : t) * plot.height();
  };
  p.setPen(Qt::black);
  for (const auto& [v, text] : fModel.x.labels)
    p.drawText(QRectF(mapX(v) - 40, plot.bottom() + 2, 80, lh), Qt::AlignHCenter | Qt::AlignTop, text);
  for (const auto& [v, text] : fModel.y.labels)
    p.drawText(QRectF(0, mapY(v) - lh / 2.0, plot.left() - 3, lh), Qt::AlignRight | Qt::AlignVCenter, text);
  p.drawText(QRect(plot.left(), plot.bottom() + lh + 2, plot.width(), lh), Qt::AlignHCenter, fModel.x.title);
  // With no points, only the frame, the labels and the x title are drawn.
  if (fModel.points.isEmpty()) return;
  QPolygonF line;
  for (const QPointF& pt : fModel.points) line << QPointF(mapX(pt.x()), mapY(pt.y()));
  p.setRenderHint(QPainter::Antialiasing);
  // The 3-pixel clip margin keeps the 2-pixel line whole at the plot edges while stopping
  // off-range segments from crossing the labels.
  p.setClipRect(plot.adjusted(-3, -3, 3, 3));
  p.setPen(QPen(Qt::red, 2));
  p.drawPolyline(line);
}

}  // namespace vx::tables::ui
