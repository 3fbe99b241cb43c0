// SVG charts of the report page: plain shapes with a title each, sized in CSS pixels.
#include "report/report_html_charts.h"

#include <algorithm>
#include <cctype>

#include "report/report_html.h"
#include "common/text_columns.h"
#include "report/report_text.h"

namespace {

// Coordinates and lengths get one decimal; a bar may start between two pixels, while its
// neighbours' x positions stay whole numbers.
std::string Number(double value) { return Fixed(value, 1); }

// "60–69 %", "90–100 %": the band of a tenth of the percentage scale.
std::string Band(int band) {
    // Nine bands end one below the next band's start, and the last one also takes a full score:
    // band 6 gives 60–69, band 9 gives 90–100 and not 90–99.
    return std::to_string(band * 10) + "–" + std::to_string(band == 9 ? 100 : band * 10 + 9) + " %";
}

// Centres the x title on the plot area to the right of `left`, not on the whole picture: width 470
// and left 40 put it at 255. The y title is moved to its place first and then turned, so it reads
// upwards along the left edge. Both titles go into the markup unescaped; pass plain literals.
void AxisTitles(int width, int height, int left, const char* x, const char* y, std::ostream& out) {
    out << "<text class=\"axis-title\" x=\"" << left + (width - left) / 2 << "\" y=\"" << height - 2
        << "\" text-anchor=\"middle\">" << x << "</text>\n<text class=\"axis-title\" transform=\"translate(10 "
        << (height - 20) / 2 << ") rotate(-90)\" text-anchor=\"middle\">" << y << "</text>\n";
}

}  // namespace

std::string HtmlId(const std::string& text) {
    std::string id;
    // The loop variable is an unsigned char because isalnum is undefined for negative values,
    // which bytes above 127 can be in a plain char. Replacement goes byte by byte, so in the C
    // locale a two-byte UTF-8 letter becomes two underscores.
    for (unsigned char c : text) id += std::isalnum(c) ? char(c) : '_';
    return id;
}

void DistributionChart(const TestFigures& test, std::ostream& out) {
    // Starts at 1 so that a test with no counts divides by 1 below and draws flat bars, not by
    // zero.
    std::int64_t most = 1;
    for (std::int64_t count : test.distribution) most = std::max(most, count);
    const int width = 470, height = 175, left = 40, bottom = 135, barWidth = 40;
    out << "<figure><figcaption>Score distribution: runs per band of 10 %</figcaption>\n<svg class=\"distribution\" "
           "id=\"distribution-" << HtmlId(test.test) << "\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" role=\"img\">\n";
    out << "<line class=\"axis\" x1=\"" << left << "\" y1=\"" << bottom << "\" x2=\"" << width - 5 << "\" y2=\""
        << bottom << "\"/>\n";
    for (int band = 0; band < 10; ++band) {
        // The fullest band is 110 high and the others scale to it, so heights compare bands within
        // one test, not between tests. With 12 runs in the fullest band, a band of 3 is 27.5 high
        // and starts at y 107.5. The tallest bar tops out at 25, which leaves room for its count
        // above it.
        double barHeight = 110.0 * double(test.distribution[band]) / double(most);
        // Bars stand 42 apart: band 0 starts at 44 and band 9 at 422, ending at 462, just inside
        // the axis end at 465. A wider bar or gap needs a wider picture.
        int x = left + 4 + band * (barWidth + 2);
        out << "<rect class=\"bar\" x=\"" << x << "\" y=\"" << Number(bottom - barHeight) << "\" width=\""
            << barWidth << "\" height=\"" << Number(barHeight) << "\"><title>" << Band(band) << ": "
            << test.distribution[band] << " runs</title></rect>\n";
        out << "<text class=\"band\" x=\"" << x + barWidth / 2 << "\" y=\"" << bottom + 12 << "\" text-anchor=\"middle\">"
            << band * 10 << "–" << (band == 9 ? 100 : band * 10 + 9) << "</text>\n";
        // An empty band keeps its label and title but shows no 0 above the axis.
        if (test.distribution[band] > 0)
            out << "<text x=\"" << x + barWidth / 2 << "\" y=\"" << Number(bottom - barHeight - 3)
                << "\" text-anchor=\"middle\">" << test.distribution[band] << "</text>\n";
    }
    AxisTitles(width, height, left, "percentage right (%)", "runs", out);
    out << "</svg></figure>\n";
}

void FacilityChart(const std::string& test, const std::vector<ItemRow>& rows, std::ostream& out) {
    const int left = 40, bottom = 135, top = 20, height = 170;
    // Bars narrow once there are more than 25 items: 25 items need 50 + 25 * 20 = 550 pixels, 26
    // need only 50 + 26 * 14 = 414. A short test still gets a picture 240 wide.
    int barWidth = rows.size() > 25 ? 10 : 16;
    int width = std::max(240, left + 10 + int(rows.size()) * (barWidth + 4));
    out << "<figure><figcaption>Facility of each item (share right); red: flagged; dashed: 20 % and 95 %"
           "</figcaption>\n<svg class=\"facility\" id=\"facility-" << HtmlId(test) << "\" width=\"" << width
        << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height << "\" role=\"img\">\n";
    // SVG's y grows downwards, so a share is taken off the bottom: 0 lies on the axis at 135, 0.20
    // at 112 and 1 at 20. The guides and the bar tops both use this scale and so can be compared
    // by eye.
    auto y = [&](double share) { return Number(bottom - share * (bottom - top)); };
    out << "<line class=\"axis\" x1=\"" << left << "\" y1=\"" << bottom << "\" x2=\"" << width - 2 << "\" y2=\""
        << bottom << "\"/>\n";
    for (double guide : {0.20, 0.95})
        out << "<line class=\"guide\" x1=\"" << left << "\" y1=\"" << y(guide) << "\" x2=\"" << width - 2
            << "\" y2=\"" << y(guide) << "\"/><text x=\"" << left - 2 << "\" y=\"" << y(guide)
            << "\" text-anchor=\"end\">" << int(guide * 100) << "%</text>\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const ItemFigures& f = rows[i].figures;
        bool flagged = !f.flags.empty();
        int x = left + 6 + int(i) * (barWidth + 4);
        // Stays empty for an unflagged item, so its title ends at "right" without a stray
        // separator. The joined text is escaped where it is written, not here.
        std::string flags = f.flags.empty() ? "" : "; ";  // after the percentage
        flags += JoinedFlags(f.flags);
        out << "<rect class=\"bar" << (flagged ? " flagged" : "") << "\" x=\"" << x << "\" y=\"" << y(f.facility)
            << "\" width=\"" << barWidth << "\" height=\"" << Number(f.facility * (bottom - top))
            << "\"><title>item " << f.item << " (key " << f.key << "): " << Fixed(f.facility * 100, 0) << " % right"
            << HtmlText(flags) << "</title></rect>\n";
        out << "<text x=\"" << x + barWidth / 2 << "\" y=\"" << bottom + 12 << "\" text-anchor=\"middle\">" << f.item
            << "</text>\n";
        // Repeats in a sign what the bar's class says, so a flagged item can be told without its
        // colour, even when its facility is 0 and the bar has no height.
        if (flagged)
            out << "<text class=\"flag-mark\" x=\"" << x + barWidth / 2 << "\" y=\""
                << Number(bottom - f.facility * (bottom - top) - 3) << "\" text-anchor=\"middle\">!</text>\n";
    }
    AxisTitles(width, height, left, "item", "share right", out);
    out << "</svg></figure>\n";
}

// `weeks` must hold at least one week, in ascending order, since its two ends set the scale.
// trendPerWeek is read only when hasTrend is set, and `what` goes unescaped into the class
// attribute.
void WeeklyChart(const std::vector<WeekMean>& weeks, bool hasTrend, double trendPerWeek, const std::string& what,
                 std::ostream& out) {
    const int width = 470, height = 150, left = 40, right = 14, top = 10, bottom = 105;
    std::int64_t first = weeks.front().monday, last = weeks.back().monday;
    // At least 1, so that a single week never leads to a division by zero.
    double span = double(std::max<std::int64_t>(last - first, 1));
    // Places a week by its date, not by its index, so a gap between weeks shows as a gap. Two or
    // more weeks spread over 416 pixels from x 40 to 456; a lone week sits in the middle, at 248.
    auto x = [&](std::int64_t monday) {
        return weeks.size() == 1 ? double(left + (width - left - right) / 2)
                                 : left + double(monday - first) / span * (width - left - right);
    };
    auto y = [&](double percent) { return bottom - percent / 100 * (bottom - top); };
    out << "<svg class=\"trend " << what << "\" width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 "
        << width << " " << height << "\" role=\"img\">\n<line class=\"axis\" x1=\"" << left << "\" y1=\"" << bottom
        << "\" x2=\"" << width - right << "\" y2=\"" << bottom << "\"/>\n";
    for (int percent : {0, 50, 100})
        out << "<text x=\"" << left - 4 << "\" y=\"" << Number(y(percent) + 3) << "\" text-anchor=\"end\">" << percent
            << "</text>\n";
    // Every week gets its tick; labels as many as fit, always the first and the last.
    std::int64_t weeksSpanned = (last - first) / 7 + 1;
    // Rounds up to keep the labels to about ten: 10 weeks label each one, 23 weeks give (23 + 9) /
    // 10 = 3, every third.
    std::int64_t labelEvery = std::max<std::int64_t>(1, (weeksSpanned + 9) / 10);
    // Walks the calendar and not `weeks`, so a week without an entry still gets its tick.
    for (std::int64_t week = 0; week < weeksSpanned; ++week) {
        std::int64_t monday = first + 7 * week;
        out << "<line class=\"tick\" x1=\"" << Number(x(monday)) << "\" y1=\"" << bottom << "\" x2=\""
            << Number(x(monday)) << "\" y2=\"" << bottom + 4 << "\"/>\n";
        bool lastWeek = week == weeksSpanned - 1;
        // Drops a regular label that would stand closer to the last one than the usual step. With
        // 23 weeks and a step of 3, week 21 is left out because week 22 is labelled: 0, 3, 6 and
        // so on to 18, then 22.
        bool crowdsTheLast = !lastWeek && weeksSpanned - 1 - week < labelEvery;
        if ((week % labelEvery == 0 && !crowdsTheLast) || lastWeek)
            out << "<text class=\"week\" x=\"" << Number(x(monday)) << "\" y=\"" << bottom + 15
                << "\" text-anchor=\"middle\">" << DateOfDay(monday).substr(5) << "</text>\n";
    }
    out << "<polyline class=\"week-line\" points=\"";
    // Joins neighbouring entries directly, also across weeks that have none.
    for (const WeekMean& week : weeks) out << Number(x(week.monday)) << "," << Number(y(week.mean)) << " ";
    out << "\"/>\n";
    if (hasTrend) {
        // The least-squares line through the weekly means, over the weeks it was fitted to.
        double sumX = 0, sumY = 0;
        for (const WeekMean& week : weeks) sumX += double(week.monday - first) / 7, sumY += week.mean;
        // Only the slope is passed in; the start follows because a least-squares line runs through
        // the mean of its points. Means of 50, 60 and 70 in weeks 0, 1 and 2 with slope 10 give
        // 180 / 3 - 10 * 3 / 3 = 50, and an end of 70. The slope must have been fitted to these
        // same weeks.
        double n = double(weeks.size()), start = sumY / n - trendPerWeek * sumX / n;
        double end = start + trendPerWeek * double(last - first) / 7;
        // A steep fit can leave the percentage scale at either end; clamping keeps the line inside
        // the plot, while the title still gives the true slope.
        out << "<line class=\"trend-line\" x1=\"" << Number(x(first)) << "\" y1=\"" << Number(y(std::clamp(start, 0.0, 100.0)))
            << "\" x2=\"" << Number(x(last)) << "\" y2=\"" << Number(y(std::clamp(end, 0.0, 100.0)))
            << "\"><title>trend " << Signed(trendPerWeek) << " points a week</title></line>\n";
    }
    // Drawn last, since SVG paints in document order: the points lie over both lines and their
    // titles stay reachable. For a single week the point is the only visible mark.
    for (const WeekMean& week : weeks)
        out << "<circle class=\"point\" cx=\"" << Number(x(week.monday)) << "\" cy=\"" << Number(y(week.mean))
            << "\" r=\"3\"><title>week of " << DateOfDay(week.monday) << ": " << Fixed(week.mean, 1) << " % in "
            << week.runs << (week.runs == 1 ? " run" : " runs") << "</title></circle>\n";
    AxisTitles(width, height, left, "week (its Monday)", "mean %", out);
    out << "</svg>\n";
}
