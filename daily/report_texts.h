// The French texts of the daily report, in one place: weekday and month names, the date
// header, the headings and results of the body, the hint, the coordinate warning and the report
// file's fixed lines. Names come out in code page 437.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "agenda/agenda_lines.h"
#include "calendar/calendar.h"
#include "calendar/date.h"

namespace kavo::texts {

inline constexpr std::string_view BodyNames = "LUNE             SOLEIL";
inline constexpr std::string_view Headings = "Lever/Coucher     Lever/Coucher";
inline constexpr std::string_view WeekLabel = "Semaine ";
// The hint without KAVO.DAT, UTF-8; the version follows it.
inline constexpr std::string_view SetupHint =
    "Lancez \"KAVO /SETUP\" pour configurer les différents paramètres de ";
inline constexpr std::string_view CoordinateWarning =
    "Pas de decalage horaire actif, erreur dans le fichier KAVO.INI";
inline constexpr std::string_view FileBodyNames = "      Lune:             Soleil:";
inline constexpr std::string_view FileHeadings =
    "  LEVER/COUCHER      LEVER/COUCHER                   Semaine ";
// What the times are: "GMT" in the report file, or with HEURE=LOCALE the zone's name there and
// this caption before it under the times on the screen.
inline constexpr std::string_view UtLabel = "GMT";
inline constexpr std::string_view LocalTimeCaption = "heure locale ";
// Rise and set results: both fields of a body that neither rises nor sets, 18 columns each.
inline constexpr std::string_view AlwaysUpField = " toujours visible ";
inline constexpr std::string_view AlwaysDownField = "   touj. invisible";
// What a coming event of the day after today is introduced by.
inline constexpr std::string_view Tomorrow = "Demain";

// Today's agenda texts as the report file's line 10 gives them after its six blanks: joined by
// " / ", each control character "?", cut to 255 characters.
std::string reportAgendaText(const std::vector<std::string>& agendaTexts);
// A coming event's line under the lower bar: "Demain : texte" for the day after today, else
// the weekday and the day of the month ("Mercredi 6 : texte"), CP437.
std::string comingEventText(const AgendaEvent& event, const Date& today);

// The weekday's name (1 = Sunday .. 7); empty outside 1..7.
std::string dayName(int weekday);
// The month's name (1..12); empty outside 1..12.
std::string monthName(int month);
// " Vendredi 05 Janvier 1996 ": weekday, day of the month in two digits, month name, year.
std::string dateHeaderText(const CalendarFacts& facts);
// " ier jour de l'année" for day 1, " ème jour de l'année" otherwise (20 characters).
std::string ordinalText(int dayOfYear);

}  // namespace kavo::texts
