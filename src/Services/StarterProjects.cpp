/*
 * Builds ready-made projects: a blank one, a Sunday service and a demo. The content sits in nested
 * brace lists of sections and slides, which buildProject walks in order, giving each section a
 * fresh id and numbering sections and slides from zero. Slides themselves come from
 * ProjectTemplates::slide, which receives the template name along with the texts. Nothing is
 * cached, so two calls give two projects with different project and section ids. The order of the
 * lists is the order of the show.
 */
#include "Services/ProjectTemplates.h"

namespace {

// Filled by position from brace lists, so the field order is part of the format: title, body,
// footer, template. Swapping two QString fields would still compile and put text in the wrong
// place.
struct StarterSlide
{
    QString title;
    QString body;
    std::optional<QString> footer;
    QString templateID;
};

// Also filled by position. The list index of a section becomes its orderIndex, so there is no
// field for it here.
struct StarterSection
{
    QString title;
    ServiceItemType type;
    std::optional<QString> subtitle;
    QList<StarterSlide> slides;
};

// Turns the nested lists into a project. An empty section list is valid and gives a project
// without service items, which is what the blank project uses.
VorlaProject buildProject(const QString& name, ProjectKind kind, const QList<StarterSection>& sections)
{
    VorlaProject project{newUUIDString(), name, 2, kind, QDateTime::currentDateTimeUtc(), {}};
    for (const StarterSection& section : sections) {
        // The size is read before the item is appended, so it equals the item's coming index: the
        // first section gets 0, the second 1.
        ServiceItem item{newUUIDString(), section.title, section.type, project.serviceItems.size(),
                         section.subtitle, {}};
        // Slides are numbered the same way, starting again at 0 in each section. In the Sunday
        // service, "Welcome" gets 0 and "Connect" gets 1, then "Verse 1" starts at 0 again.
        for (const StarterSlide& entry : section.slides)
            item.slides.append(ProjectTemplates::slide(entry.title, entry.body, item.slides.size(), entry.templateID,
                                                       entry.footer));
        project.serviceItems.append(std::move(item));
    }
    return project;
}

// Scripture bodies from the King James Version (public domain).
QString psalm96Verses1And2()
{
    // The adjacent literals join into one string, so just the \n marks break lines: this body has
    // three.
    return QStringLiteral("O sing unto the LORD a new song: sing unto the LORD, all the earth.\n"
                          "Sing unto the LORD, bless his name;\n"
                          "shew forth his salvation from day to day.");
}

QString romans15Verse13()
{
    // One line without a break. The space at the end of the first literal keeps "believing," and
    // "that" apart.
    return QStringLiteral("Now the God of hope fill you with all joy and peace in believing, "
                          "that ye may abound in hope, through the power of the Holy Ghost.");
}

} // namespace

namespace ProjectTemplates {

VorlaProject newBlankProject()
{
    return buildProject(QStringLiteral("Untitled VorlaDeck"), ProjectKind::blank, {});
}

VorlaProject newSundayServiceProject()
{
    // Inside the nested braces none converts to an empty optional, for a slide's footer and for a
    // section's subtitle alike.
    const auto none = std::nullopt;
    return buildProject(
        QStringLiteral("Sunday Service"), ProjectKind::service,
        {
            {QStringLiteral("Welcome"), ServiceItemType::welcome, QStringLiteral("Doors and gathering"),
             {{QStringLiteral("Welcome"), QStringLiteral("We are glad you are here"), none, QStringLiteral("welcome")},
              {QStringLiteral("Connect"), QStringLiteral("Scan the QR code\nor visit the welcome table"), none,
               QStringLiteral("announcement")}}},
            {QStringLiteral("Worship"), ServiceItemType::song, QStringLiteral("Opening song"),
             {{QStringLiteral("Verse 1"),
               QStringLiteral("Your light breaks through the morning\nYour mercy wakes the room"), none,
               QStringLiteral("centerLyric")},
              {QStringLiteral("Chorus"), QStringLiteral("We lift our eyes\nWe lift our song"), none,
               QStringLiteral("lowerLyric")}}},
            {QStringLiteral("Scripture"), ServiceItemType::scripture, QStringLiteral("Reading"),
             {{QStringLiteral("Psalm 96:1-2"), psalm96Verses1And2(), QStringLiteral("Psalm 96"),
               QStringLiteral("scriptureReading")}}},
            {QStringLiteral("Message"), ServiceItemType::message, QStringLiteral("Teaching"),
             {{QStringLiteral("A People of Hope"), QStringLiteral("Week 3"), none, QStringLiteral("sermonTitle")}}},
            {QStringLiteral("Closing"), ServiceItemType::closing, none,
             {{QStringLiteral("Go In Peace"), QStringLiteral("You are loved\nand sent with purpose"), none,
               QStringLiteral("closing")}}},
        });
}

VorlaProject demoProject()
{
    // Sections without a subtitle, such as "Announcements", pass none in the third place; leaving
    // it out would shift the slide list into the subtitle's position.
    const auto none = std::nullopt;
    return buildProject(
        QStringLiteral("VorlaDeck Demo Service"), ProjectKind::demo,
        {
            {QStringLiteral("Pre-Service"), ServiceItemType::welcome, QStringLiteral("House open"),
             {{QStringLiteral("Welcome"), QStringLiteral("Welcome to Larkmoor Church"), none,
               QStringLiteral("welcome")},
              {QStringLiteral("Today"), QStringLiteral("Worship\nScripture\nMessage\nPrayer"),
               QStringLiteral("Service begins at 10:30"), QStringLiteral("announcement")}}},
            {QStringLiteral("Song - Great Is The Morning"), ServiceItemType::song, QStringLiteral("Band"),
             {{QStringLiteral("Verse 1"), QStringLiteral("Great is the morning\nBright with your mercy"), none,
               QStringLiteral("centerLyric")},
              {QStringLiteral("Chorus"), QStringLiteral("We rise and sing\nYou are faithful"), none,
               QStringLiteral("lowerLyric")},
              {QStringLiteral("Tag"), QStringLiteral("Faithful forever\nFaithful today"), none,
               QStringLiteral("warmAmber")}}},
            {QStringLiteral("Scripture Reading"), ServiceItemType::scripture, QStringLiteral("Romans 15"),
             {{QStringLiteral("Romans 15:13"), romans15Verse13(), QStringLiteral("Romans 15:13"),
               QStringLiteral("scriptureReading")}}},
            {QStringLiteral("Message"), ServiceItemType::message, QStringLiteral("Series bumper"),
             {{QStringLiteral("Rooted in Hope"), QStringLiteral("Part 2: Patience in the Waiting"), none,
               QStringLiteral("sermonTitle")},
              {QStringLiteral("Reflection"), QStringLiteral("Where do you need courage this week?"), none,
               QStringLiteral("minimalDark")}}},
            {QStringLiteral("Announcements"), ServiceItemType::announcement, none,
             {{QStringLiteral("Community Lunch"), QStringLiteral("Today after service\nFellowship Hall"),
               QStringLiteral("All are welcome"), QStringLiteral("announcement")},
              {QStringLiteral("Serve Team Night"), QStringLiteral("Wednesday 6:30 PM\nDinner provided"), none,
               QStringLiteral("announcement")}}},
            {QStringLiteral("Dismissal"), ServiceItemType::closing, none,
             {{QStringLiteral("Blessing"), QStringLiteral("Grace and peace be with you"), none,
               QStringLiteral("closing")}}},
        });
}

} // namespace ProjectTemplates
