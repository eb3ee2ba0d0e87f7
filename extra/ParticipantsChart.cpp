/*
 * Draws participants per round against the date on a white background. setPoints sorts the points
 * by date, finds the largest count and turns it into an axis scale with countScale, then asks for
 * a repaint. paintEvent lays out a bold title, a rotated axis title, a grid line for each step of
 * that scale and five date marks. It then draws the points as one thin polyline, thinned to a few
 * vertices per pixel column. The scale is state shared by the two methods, so the points last set
 * decide the y-axis.
 */
#include "extra/ParticipantsChart.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace extra {

// Picks a step of 1, 2, 5 or 10 times a power of ten, about a fifth of the largest count, and
// rounds the top up to a whole step. For example, most 37 gives rough 7.4, power 1 and step 10, so
// top is 40. Most 1234 gives rough 246.8, power 100 and step 500, so top is 1500.
CountScale countScale(int most) {
    // Zero or a negative count is treated as 1, so rough stays positive and the result is top 1,
    // step 1.
    most = std::max(most, 1);
    // About five steps of 1, 2 or 5 times a power of ten.
    const double rough = double(most) / 5.0;
    int power = 1;
    // Leaves power at the largest power of ten not above rough, and at least 1.
    while (power * 10 <= rough) {
        power *= 10;
    }
    int step = power;
    // Factor 10 always reaches rough, because the loop above stops only when power times ten
    // exceeds it.
    for (const int factor : {1, 2, 5, 10}) {
        step = factor * power;
        if (step >= rough) {
            break;
        }
    }
    // Rounds most up to a multiple of step, so the top grid line lies on the plot's upper edge.
    const int top = (most + step - 1) / step * step;
    return {top, step};
}

ParticipantsChart::ParticipantsChart(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chtDeelnemers"));
    // Without auto-fill the white Window colour set below would not be painted behind the chart.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
}

void ParticipantsChart::setPoints(std::vector<Point> points) {
    points_ = std::move(points);
    // The stable sort keeps points that share a date in the order they were given. most starts at
    // 1, so an empty or all-zero list still gets a valid scale.
    std::stable_sort(points_.begin(), points_.end(),
                     [](const Point &a, const Point &b) { return a.date < b.date; });
    int most = 1;
    for (const Point &point : points_) {
        most = std::max(most, point.participants);
    }
    scale_ = countScale(most);
    update();
}

void ParticipantsChart::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    // The font height is the unit for every margin below.
    const int line = metrics.height();

    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    const QRect titleBox(0, line / 2, width(), QFontMetrics(titleFont).height());
    painter.drawText(titleBox, Qt::AlignCenter, QStringLiteral("Deelnemers per ronde"));
    painter.setFont(font());

    // The plot area: room for the axis title and the numbers on the left, the months below.
    const int left = line * 2 + metrics.horizontalAdvance(QString::number(scale_.top)) + 8;
    // Both sizes are kept at 10 or more, so a very small widget never gets a negative plot area.
    const QRect plot(left, titleBox.bottom() + line, std::max(width() - left - line * 2, 10),
                     std::max(height() - titleBox.bottom() - line * 4, 10));

    painter.save();
    // Moves the origin to the middle of the left margin column and turns it, so the text reads
    // bottom to top, centred on the plot's height. restore() undoes the turn.
    painter.translate(line, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, -line / 2, plot.height(), line), Qt::AlignCenter,
                     QStringLiteral("Deelnemers"));
    painter.restore();

    // The participants axis with its grid lines.
    const QPen gridPen(QColor(220, 220, 220), 1);
    const QPen axisPen(palette().color(QPalette::WindowText), 1);
    // Maps 0 to the plot's bottom and scale_.top to its top. countScale keeps top at least 1, so
    // this never divides by zero.
    auto yOf = [&](double count) { return plot.bottom() - count / scale_.top * plot.height(); };
    // step is at least 1, so the loop ends, and it draws each grid value from 0 up to top.
    for (int value = 0; value <= scale_.top; value += scale_.step) {
        const double y = yOf(value);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(axisPen);
        painter.drawText(QRectF(0, y - line / 2.0, plot.left() - 6, line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // With no points only the grid and the axes are shown.
    if (points_.empty()) {
        return;
    }

    // The months along the bottom: five marks from the first round to the last.
    const qint64 firstDay = points_.front().date.toJulianDay();
    // Kept at least one day, so a single round, or rounds all on one day, sit at the left edge
    // instead of dividing by zero.
    const qint64 days = std::max<qint64>(points_.back().date.toJulianDay() - firstDay, 1);
    auto xOf = [&](const QDate &date) {
        return plot.left() + double(date.toJulianDay() - firstDay) / double(days) * plot.width();
    };
    constexpr int kMarks = 5;
    for (int mark = 0; mark < kMarks; ++mark) {
        // Integer division spreads the marks evenly. For a span of 365 days the offsets are 0, 91,
        // 182, 273 and 365.
        const QDate date = QDate::fromJulianDay(firstDay + days * mark / (kMarks - 1));
        const double x = xOf(date);
        painter.setPen(gridPen);
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(axisPen);
        painter.drawText(QRectF(x - 50, plot.bottom() + 4, 100, line), Qt::AlignCenter,
                         date.toString(QStringLiteral("MM-yyyy")));
    }

    // The line: per pixel column the first, the lowest, the highest and the last point, drawn
    // as one thin polyline (a thin pen is drawn directly, a wide one would be outlined first).
    QPolygonF trace;
    int column = -1;
    double low = 0;
    double high = 0;
    double lastY = 0;
    // Adds the column's lowest and highest y only when they differ, and always adds the column's
    // last y. The column's first point was added when the column began, so each column costs at
    // most four vertices.
    auto flush = [&] {
        if (low != high) {
            trace << QPointF(column, low) << QPointF(column, high);
        }
        trace << QPointF(column, lastY);
    };
    for (const Point &point : points_) {
        const double x = xOf(point.date);
        const double y = yOf(point.participants);
        // Truncation groups points by pixel column. column starts at -1, so the first point always
        // opens a column.
        const int here = int(x);
        if (here != column) {
            if (column >= 0) {
                flush();
            }
            // For example, three points in one column with y 100, 80 and 120 become (x,100), then
            // (col,80), (col,120) and (col,120) when the column is flushed.
            trace << QPointF(x, y);
            column = here;
            low = high = y;
        }
        low = std::min(low, y);
        high = std::max(high, y);
        lastY = y;
    }
    // Flushes the last column. points_ is not empty here, so column is already set.
    flush();
    // The clip is widened by one pixel so that a line along the plot's edge stays visible.
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    QPen linePen(QColor(32, 159, 223), 1);
    // A cosmetic pen stays one pixel wide under any transform.
    linePen.setCosmetic(true);
    painter.setPen(linePen);
    painter.drawPolyline(trace);
}

}  // namespace extra

#include "moc_ParticipantsChart.cpp"
