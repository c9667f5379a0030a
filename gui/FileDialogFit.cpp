#include "gui/FileDialogFit.h"

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QDirIterator>
#include <QFileDialog>
#include <QHeaderView>
#include <QLayout>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace sg {

namespace {

enum TFileColumn { kName, kSize, kType, kDate, kColumns };

// How many entries of a folder are asked their type: enough for the files a user keeps beside his
// PDFs, few enough that a large folder opens at once.
constexpr int kTypesLookedAt = 256;

// The widest of the texts the file list shows in a column, as its model writes them.
int WidestSize(const QFontMetrics& metrics, const QLocale& locale) {
    int widest = 0;
    for (const qint64 bytes : {qint64(1023) * 1000, qint64(1023) * 1024 * 1000, qint64(1023) * 1024 * 1024 * 1000})
        widest = std::max(widest, metrics.horizontalAdvance(locale.formattedDataSize(bytes)));
    return widest;
}

int WidestDate(const QFontMetrics& metrics, const QLocale& locale) {
    int widest = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDateTime time(QDate(2026, month, 28), QTime(23, 58, 58));
        widest = std::max(widest, metrics.horizontalAdvance(locale.toString(time, QLocale::ShortFormat)));
    }
    return widest;
}

// The widest type the file list shows for the first entries of the folder it opens in, in the
// words of the dialog's own icon provider (the file list asks it too): "obrázek Windows BMP",
// "spustitelný soubor". The file list shows every file, greyed where the filter does not take it.
int WidestType(const QFontMetrics& metrics, const QFileDialog& dialog) {
    int widest = metrics.horizontalAdvance(QStringLiteral("dokument XLSX"));
    const QAbstractFileIconProvider* provider = dialog.iconProvider();
    if (provider == nullptr) return widest;
    QDirIterator entries(dialog.directory().absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (int seen = 0; seen < kTypesLookedAt && entries.hasNext(); ++seen) {
        entries.next();
        widest = std::max(widest, metrics.horizontalAdvance(provider->type(entries.fileInfo())));
    }
    return widest;
}

}  // namespace

void FitFileDialog(QFileDialog& dialog, const QRect& available) {
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (!files || !places || !splitter) return;

    const QFontMetrics metrics(files->font());
    const QLocale locale = QLocale::system();  // the file list writes sizes and dates in it
    const int margin = 2 * (files->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, files) + 1) + 12;
    QHeaderView* header = files->header();
    const auto atLeastTitle = [&](int column, int text) { return std::max(header->sectionSizeHint(column), text); };
    int widths[kColumns] = {};
    widths[kName] = atLeastTitle(kName, files->iconSize().width() + metrics.averageCharWidth() * 32 + margin);
    widths[kSize] = atLeastTitle(kSize, WidestSize(metrics, locale) + margin);
    widths[kType] = atLeastTitle(kType, WidestType(metrics, dialog) + margin);
    widths[kDate] = atLeastTitle(kDate, WidestDate(metrics, locale) + margin);
    const int scrollBar = files->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, files);
    int list = 2 * files->frameWidth() + scrollBar;
    for (const int width : widths) list += width;
    const int sidebar = places->sizeHintForColumn(0) + 2 * places->frameWidth() + scrollBar;

    // What the rest of the dialog takes beside the two: its margins and the splitter's handle.
    const QMargins frame = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    const int wanted = frame.left() + sidebar + splitter->handleWidth() + list + frame.right();
    const int width = std::min(std::max(wanted, dialog.sizeHint().width()), available.width() * 9 / 10);
    const int height =
        std::min(std::max(dialog.sizeHint().height(), metrics.height() * 30), available.height() * 9 / 10);
    dialog.resize(width, height);
    const int listWidth = std::max(0, width - frame.left() - frame.right() - splitter->handleWidth() - sidebar);
    splitter->setSizes({sidebar, listWidth});
    // The file names take what the list has beyond the other columns.
    const int others = widths[kSize] + widths[kType] + widths[kDate];
    widths[kName] = std::max(widths[kName], listWidth - 2 * files->frameWidth() - scrollBar - others);
    for (int column = 0; column < kColumns; ++column) header->resizeSection(column, widths[column]);
}

QString CaseBlindFilter(const QString& filter) {
    QStringList filters = filter.split(QStringLiteral(";;"));
    for (QString& one : filters) {
        const qsizetype open = one.lastIndexOf(QLatin1Char('('));
        const qsizetype close = one.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open) continue;
        QStringList patterns;
        for (const QString& pattern : one.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            for (const QString& spelling : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(spelling)) patterns.push_back(spelling);
        one = one.left(open + 1) + patterns.join(QLatin1Char(' ')) + one.mid(close);
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace sg
