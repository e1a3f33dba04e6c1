/*
 * Keeps the notice's texts in English and German and returns one by its NoticeText value. That
 * value is the index into Table, so a row's position is its identity, and the enum and the table
 * must be changed together. Texts come back with their %1 and %2 markers still in them, and
 * callers such as HeldFile fill these with arg().
 */
#include "notice_texts.h"

#include "messages_locale.h"

namespace {

// Both strings of a row need the same markers with the same meanings, because the caller fills
// them without knowing the language. Markers are matched by number, so a translation may place
// them in another order.
struct Translation {
    const char* english;
    const char* german;
};

// In NoticeText's order.
constexpr Translation Table[] = {
    {"Application saved", "Bewerbung gespeichert"},
    {"%1\nE-mail it to %2.", "%1\nSchicken Sie sie per E-Mail an %2."},
    {"%1\nIt cannot be attached: %2.", "%1\nSie kann nicht angeh\u00e4ngt werden: %2."},
    {"Attach to an e-mail", "An eine E-Mail anh\u00e4ngen"},
    {"Show file", "Datei zeigen"},
    {"Application saved, not sent", "Bewerbung gespeichert, nicht gesendet"},
    {"No mail program opened. Attach %1 to an e-mail to %2 by hand.",
     "Kein E-Mail-Programm wurde ge\u00f6ffnet. H\u00e4ngen Sie %1 selbst an eine E-Mail an %2."},
    {"It could not be made ready to attach. Attach %1 to an e-mail to %2 by hand.",
     "Sie konnte nicht zum Anh\u00e4ngen bereitgelegt werden. H\u00e4ngen Sie %1 selbst an eine "
     "E-Mail an %2."},
    {"The mail program has not answered. If no message opens, attach %1 to an e-mail to %2 by "
     "hand.",
     "Das E-Mail-Programm hat nicht geantwortet. Wenn sich keine Nachricht \u00f6ffnet, "
     "h\u00e4ngen "
     "Sie %1 selbst an eine E-Mail an %2."},
    {"Opened in %1", "In %1 ge\u00f6ffnet"},
    {"%1 was asked to attach %2 to a new message to %3. If the message has no attachment, attach "
     "the file by hand.",
     "%1 wurde gebeten, %2 an eine neue Nachricht an %3 anzuh\u00e4ngen. Fehlt der Anhang, "
     "h\u00e4ngen Sie die Datei selbst an."},
    {"Your mail program was asked to attach %1 to a new message to %2. If the message has no "
     "attachment, attach the file by hand.",
     "Ihr E-Mail-Programm wurde gebeten, %1 an eine neue Nachricht an %2 anzuh\u00e4ngen. Fehlt "
     "der Anhang, h\u00e4ngen Sie die Datei selbst an."},
    {"Attach the file by hand", "Datei bitte selbst anh\u00e4ngen"},
    {"%1 opened a new message to %2 but cannot attach the file itself. Attach %3 to it: the file "
     "manager shows it selected.",
     "%1 hat eine neue Nachricht an %2 ge\u00f6ffnet, kann die Datei aber nicht selbst "
     "anh\u00e4ngen. H\u00e4ngen Sie %3 an: der Dateimanager zeigt sie ausgew\u00e4hlt."},
    {"No file manager opened. The file is %1.",
     "Kein Dateimanager wurde ge\u00f6ffnet. Die Datei ist %1."},
    {"%1 was changed or removed after it was written.",
     "%1 wurde nach dem Schreiben ge\u00e4ndert oder entfernt."},
    {"My application file, velmoran.app, is attached. (If it is missing, it is %1.)",
     "Meine Bewerbungsdatei, velmoran.app, ist angeh\u00e4ngt. (Falls sie fehlt: sie ist %1.)"},
    {"Your mail program", "Ihr E-Mail-Programm"},
    {"If no new message opened, attach %1 to an e-mail to %2 by hand.",
     "Wenn sich keine neue Nachricht ge\u00f6ffnet hat, h\u00e4ngen Sie %1 selbst an eine E-Mail "
     "an %2."},
    {"its path is %1 bytes long, longer than the system opens (%2)",
     "ihr Pfad ist %1 Bytes lang, l\u00e4nger als das System \u00f6ffnet (%2)"},
    {"it was replaced by a symbolic link", "sie wurde durch einen symbolischen Link ersetzt"},
    {"it cannot be opened (%1)", "sie kann nicht ge\u00f6ffnet werden (%1)"},
    {"it is no longer a plain file", "sie ist keine gew\u00f6hnliche Datei mehr"},
    {"it was replaced after it was written", "sie wurde nach dem Schreiben ersetzt"},
};

// Compares counts: 24 rows need ReplacedAfterWrite to be 23. A forgotten row stops the build, but
// two swapped rows do not. A text added after ReplacedAfterWrite must take its place here.
static_assert(std::size(Table) == static_cast<size_t>(NoticeText::ReplacedAfterWrite) + 1);

} // namespace

QString NoticeString(NoticeText text)
{
    // There is no range check, so the value must be one of the enum's own.
    const Translation& translation = Table[static_cast<size_t>(text)];
    return QString::fromUtf8(GermanMessages() ? translation.german : translation.english);
}
