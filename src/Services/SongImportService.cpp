/*
 * Splits pasted song lyrics into titled sections and makes a song item with one slide for each.
 * parseSections() goes through the text line by line; blank lines and headings both close the
 * section being collected. serviceItem() then picks a template from each section's title and lets
 * ProjectTemplates build the slide.
 */
#include "Services/SongImportService.h"

#include "Services/ProjectTemplates.h"

#include <QTextBoundaryFinder>

namespace {

// Blanks are spaces of the Unicode space-separator class and tabs; line breaks are not blanks.
bool isBlank(QChar ch)
{
    return ch == u'\t' || ch.category() == QChar::Separator_Space;
}

// Moves both ends inwards until they meet, so a line of blanks alone becomes empty.
QString trimmedOfBlanks(const QString& line)
{
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && isBlank(line.at(first)))
        ++first;
    while (last > first && isBlank(line.at(last - 1)))
        --last;
    return line.mid(first, last - first);
}

// Counts what a reader sees as characters: a letter followed by a combining accent is one, though
// it takes two QChars.
qsizetype characterCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// The section title a heading line names, or nothing for a lyric line.
std::optional<QString> headingTitle(const QString& trimmedLine)
{
    // Bracketed headings have no length limit: "[ Chorus ]" gives "Chorus", and "[]" gives an
    // empty title, which still counts as a heading.
    if (trimmedLine.size() >= 2 && trimmedLine.startsWith(u'[') && trimmedLine.endsWith(u']'))
        return trimmedLine.mid(1, trimmedLine.size() - 2).trimmed();
    if (trimmedLine.endsWith(u':')) {
        const QString title = trimmedLine.chopped(1).trimmed();
        // Long lines and lines with a full stop are lyrics that happen to end in a colon.
        if (characterCount(title) <= 32 && !title.contains(u'.'))
            return title;
    }
    return std::nullopt;
}

} // namespace

// Looks for the word anywhere in the title, ignoring case, so "Pre-Chorus 2" matches too.
bool SongSection::isChorusLike() const
{
    const QString lower = title.toLower();
    return lower.contains(u"chorus") || lower.contains(u"tag") || lower.contains(u"bridge");
}

namespace SongImportService {

QList<SongSection> parseSections(const QString& lyrics)
{
    QString text = lyrics;
    // A carriage return is not a blank here, so one left on an otherwise empty line would stop
    // that line from ending a section.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(u'\n');

    QList<SongSection> sections;
    std::optional<QString> currentTitle;
    QStringList currentLines;

    // Stores the collected lines as a section and resets both title and lines for the next one. A
    // heading with no lyrics under it still gives a section, with an empty body.
    auto finishSection = [&] {
        QStringList bodyLines;
        for (const QString& line : std::as_const(currentLines)) {
            QString trimmed = trimmedOfBlanks(line);
            if (!trimmed.isEmpty())
                bodyLines.append(std::move(trimmed));
        }
        const QString body = bodyLines.join(u'\n');
        // Nothing was collected, as between two blank lines in a row, so no empty section is
        // added.
        if (body.isEmpty() && !currentTitle) {
            currentLines.clear();
            return;
        }
        // The number is the place among all sections: "Verse 1:", "A", a blank line and "B" give
        // "Verse 1" and then "Section 2".
        const QString title = currentTitle.value_or(QStringLiteral("Section %1").arg(sections.size() + 1));
        sections.append({newUUIDString(), title, body});
        currentTitle.reset();
        currentLines.clear();
    };

    for (const QString& line : lines) {
        const QString trimmed = trimmedOfBlanks(line);
        if (trimmed.isEmpty()) {
            finishSection();
        } else if (std::optional<QString> heading = headingTitle(trimmed)) {
            // The previous section must be stored before the title is set, or its lyrics would get
            // this heading.
            finishSection();
            currentTitle = std::move(heading);
        } else {
            currentLines.append(line);
        }
    }
    // The last section usually has no blank line after it to close it.
    finishSection();
    return sections;
}

ServiceItem serviceItem(const QString& title, const QString& lyrics, qint64 orderIndex)
{
    const QList<SongSection> sections = parseSections(lyrics);
    QList<Slide> slides;
    slides.reserve(sections.size());
    for (const SongSection& section : sections) {
        const QString templateID =
            section.isChorusLike() ? QStringLiteral("lowerLyric") : QStringLiteral("centerLyric");
        // The size is read before the append, so the order indexes run 0, 1, 2.
        slides.append(ProjectTemplates::slide(section.title, section.body, slides.size(), templateID));
    }
    // Lyrics without any section give an item with no slides and the subtitle "0 slides".
    return {newUUIDString(),
            title.isEmpty() ? QStringLiteral("Imported Song") : title,
            ServiceItemType::song,
            orderIndex,
            QStringLiteral("%1 slides").arg(slides.size()),
            slides};
}

} // namespace SongImportService
