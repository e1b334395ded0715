#include "calendar/saints.h"

#include <iterator>
#include <string_view>

#include "calendar/internal.h"

namespace kavo {
namespace {

// The saint or feast of each date of a common year, entry i - 1 for day i of the year.
// Plain ASCII, spelled as the report shows them (misspellings included); the movable feasts
// stand at fixed dates.
constexpr std::string_view SaintNames[] = {
    // January
    "Nouvel an",               //  1 janvier
    "St Basile",               //  2 janvier
    "Ste Genevieve",           //  3 janvier
    "St Odilon",               //  4 janvier
    "St Edouard",              //  5 janvier
    "St Melaine",              //  6 janvier
    "St Raymond",              //  7 janvier
    "Epiphanie",               //  8 janvier
    "Ste Alix",                //  9 janvier
    "St Guillaume",            // 10 janvier
    "St Paulin",               // 11 janvier
    "Ste Tatiana",             // 12 janvier
    "Ste Yvette",              // 13 janvier
    "Ste Nina",                // 14 janvier
    "St Remi",                 // 15 janvier
    "St Marcel",               // 16 janvier
    "Ste Roseline",            // 17 janvier
    "Ste Prisca",              // 18 janvier
    "St Marius",               // 19 janvier
    "St Sebastien",            // 20 janvier
    "Ste Agnes",               // 21 janvier
    "St Vincent",              // 22 janvier
    "St Barnard",              // 23 janvier
    "St Francois de Sales",    // 24 janvier
    "St Paul",                 // 25 janvier
    "Ste Paule",               // 26 janvier
    "Ste Angele",              // 27 janvier
    "St Th. D'Aquin",          // 28 janvier
    "St Gildas",               // 29 janvier
    "Ste Martine",             // 30 janvier
    "Ste Marcelle",            // 31 janvier
    // February
    "Ste Ella",                //  1 février
    "Presentation",            //  2 février
    "St Blaise",               //  3 février
    "Ste Veronique",           //  4 février
    "Ste Agathe",              //  5 février
    "St Gaston",               //  6 février
    "Ste Eugenie",             //  7 février
    "Ste Jacqueline",          //  8 février
    "Ste Apolline",            //  9 février
    "St Arnaud",               // 10 février
    "N-D de Lourdes",          // 11 février
    "St Felix",                // 12 février
    "Ste Beatrice",            // 13 février
    "St Valentin",             // 14 février
    "St Claude",               // 15 février
    "Ste Julienne",            // 16 février
    "St Alexis",               // 17 février
    "Ste Bernadette",          // 18 février
    "St Gabin",                // 19 février
    "Ste Aimee",               // 20 février
    "St P. Damien",            // 21 février
    "Ste Isabelle",            // 22 février
    "St Lazare",               // 23 février
    "St Modeste",              // 24 février
    "St Romeo",                // 25 février
    "St Nestor",               // 26 février
    "Ste Honorine",            // 27 février
    "Mardi gras",              // 28 février
    // March
    "Mercredi des Cendres",    //  1 mars
    "St Charles",              //  2 mars
    "St Guenole",              //  3 mars
    "St Casimir",              //  4 mars
    "Careme",                  //  5 mars
    "Ste Colette",             //  6 mars
    "Ste Felicite",            //  7 mars
    "St Jean",                 //  8 mars
    "Ste Francoise",           //  9 mars
    "St Vivien",               // 10 mars
    "Ste Rosine",              // 11 mars
    "Ste Justine",             // 12 mars
    "St Rodrigue",             // 13 mars
    "Ste Mathilde",            // 14 mars
    "Ste Louise",              // 15 mars
    "Ste Benedicte",           // 16 mars
    "St Patrice",              // 17 mars
    "St Cyrille",              // 18 mars
    "St Joseph",               // 19 mars
    "St Herbert",              // 20 mars
    "PRIMTEMPS",               // 21 mars
    "Ste Lea",                 // 22 mars
    "St Victotien",            // 23 mars
    "Ste Catherine",           // 24 mars
    "l'Annonciation",          // 25 mars
    "Ste Larissa",             // 26 mars
    "St Habib",                // 27 mars
    "St Gontran",              // 28 mars
    "Ste Gwladys",             // 29 mars
    "St Amedee",               // 30 mars
    "St Benjamin",             // 31 mars
    // April
    "St Hugues",               //  1 avril
    "Ste Sandrine",            //  2 avril
    "St Richard",              //  3 avril
    "St Isidore",              //  4 avril
    "Ste Irene",               //  5 avril
    "St Marcellin",            //  6 avril
    "St Jean-Baptiste",        //  7 avril
    "Ste Julie",               //  8 avril
    "les Rameaux",             //  9 avril
    "St Fulbert",              // 10 avril
    "St Stanislas",            // 11 avril
    "St Jules",                // 12 avril
    "Ste Ida",                 // 13 avril
    "Vendredi Saint",          // 14 avril
    "St Paterne",              // 15 avril
    "PAQUES",                  // 16 avril
    "Lundi de Paques",         // 17 avril
    "St Parfait",              // 18 avril
    "Ste Emma",                // 19 avril
    "Ste Odette",              // 20 avril
    "St Anselme",              // 21 avril
    "St Alexandre",            // 22 avril
    "St Georges",              // 23 avril
    "St Fidele",               // 24 avril
    "St Marc",                 // 25 avril
    "Ste Alida",               // 26 avril
    "Ste Zita",                // 27 avril
    "Ste Valerie",             // 28 avril
    "Ste Catherine",           // 29 avril
    "Jour du Souvenir",        // 30 avril
    // May
    "Fete du travail",         //  1 mai
    "St Boris",                //  2 mai
    "Sts Philippe et Jacques", //  3 mai
    "St Sylvain",              //  4 mai
    "Ste Judith",              //  5 mai
    "Ste Prudence",            //  6 mai
    "Ste Gisele",              //  7 mai
    "Victoire 1945",           //  8 mai
    "St Pacome",               //  9 mai
    "Ste Solange",             // 10 mai
    "Ste Estelle",             // 11 mai
    "St Achille",              // 12 mai
    "Ste Rolande",             // 13 mai
    "Fete Jeanne d'Arc",       // 14 mai
    "Ste Denise",              // 15 mai
    "St Honore",               // 16 mai
    "St Pascal",               // 17 mai
    "St Eric",                 // 18 mai
    "St Yves",                 // 19 mai
    "St Bernardin",            // 20 mai
    "St Constantin",           // 21 mai
    "St Emile",                // 22 mai
    "St Didier",               // 23 mai
    "St Donatien",             // 24 mai
    "Ascension",               // 25 mai
    "St Berenger",             // 26 mai
    "St Augustin",             // 27 mai
    "Fete des Meres",          // 28 mai
    "St Aymar",                // 29 mai
    "St Ferdinand",            // 30 mai
    "Visitation",              // 31 mai
    // June
    "St Justin",               //  1 juin
    "Ste Blandine",            //  2 juin
    "St Kevin",                //  3 juin
    "Pentecote",               //  4 juin
    "Lundi de Pentecote",      //  5 juin
    "St Norbert",              //  6 juin
    "St Gilbert",              //  7 juin
    "St Medart",               //  8 juin
    "Ste Diane",               //  9 juin
    "St Landry",               // 10 juin
    "St Barnabe",              // 11 juin
    "St Guy",                  // 12 juin
    "St Antoine",              // 13 juin
    "St Elisee",               // 14 juin
    "Ste Germaine",            // 15 juin
    "St Regis",                // 16 juin
    "St Herve",                // 17 juin
    "Fete Dieu",               // 18 juin
    "St Romuald",              // 19 juin
    "St Silvere",              // 20 juin
    "ETE",                     // 21 juin
    "St Alban",                // 22 juin
    "Ste Audrey",              // 23 juin
    "St Jean-Baptiste",        // 24 juin
    "St Prosper",              // 25 juin
    "St Anthelme",             // 26 juin
    "St Fernand",              // 27 juin
    "St Irenee",               // 28 juin
    "Sts Pierre et Paul",      // 29 juin
    "St Martial",              // 30 juin
    // July
    "St Thierry",              //  1 juillet
    "St Martinien",            //  2 juillet
    "St Thomas",               //  3 juillet
    "St Florent",              //  4 juillet
    "St Antoine",              //  5 juillet
    "Ste Mariette",            //  6 juillet
    "St Raoul",                //  7 juillet
    "St Thibaut",              //  8 juillet
    "Ste Amandine",            //  9 juillet
    "St Ulrich",               // 10 juillet
    "St Benoit",               // 11 juillet
    "St Olivier",              // 12 juillet
    "Sts Henri et Joel",       // 13 juillet
    "Fete Nationale",          // 14 juillet
    "St Donald",               // 15 juillet
    "N.D. Mt-Carmel",          // 16 juillet
    "Ste Charlotte",           // 17 juillet
    "St Frederic",             // 18 juillet
    "St Arsene",               // 19 juillet
    "Ste Marina",              // 20 juillet
    "St Victor",               // 21 juillet
    "Ste Marie Madeleine",     // 22 juillet
    "Ste Brigitte",            // 23 juillet
    "Ste Christine",           // 24 juillet
    "St Jacques",              // 25 juillet
    "Stes Anne et Joanne",     // 26 juillet
    "Ste Nathalie",            // 27 juillet
    "St Samson",               // 28 juillet
    "Ste Marthe",              // 29 juillet
    "Ste Juliette",            // 30 juillet
    "St Ignace",               // 31 juillet
    // August
    "St Alphonse",             //  1 août
    "St Julien",               //  2 août
    "Ste Lydie",               //  3 août
    "St J-M Vianney",          //  4 août
    "St Abel",                 //  5 août
    "Transfiguration",         //  6 août
    "St Gaetan",               //  7 août
    "St Dominique",            //  8 août
    "St Amour",                //  9 août
    "St Laurent",              // 10 août
    "Ste Claire",              // 11 août
    "Ste Clarisse",            // 12 août
    "St Hippolyte",            // 13 août
    "St Evrard",               // 14 août
    "Assomption",              // 15 août
    "St Armel",                // 16 août
    "St Hyacinthe",            // 17 août
    "Ste Helene",              // 18 août
    "St Jean Eudes",           // 19 août
    "St Bernard",              // 20 août
    "St Chistophe",            // 21 août
    "St Fabrice",              // 22 août
    "Ste Rose",                // 23 août
    "St Barthelemy",           // 24 août
    "St Louis",                // 25 août
    "Ste Natacha",             // 26 août
    "Ste Monique",             // 27 août
    "St Augustin",             // 28 août
    "Ste Sabine",              // 29 août
    "St Fiacre",               // 30 août
    "St Aristide",             // 31 août
    // September
    "St Gilles",               //  1 septembre
    "Ste Ingrid",              //  2 septembre
    "St Gregoire",             //  3 septembre
    "Ste Rosalie",             //  4 septembre
    "Ste Raissa",              //  5 septembre
    "St Bertrand",             //  6 septembre
    "Ste Reine",               //  7 septembre
    "Nativite",                //  8 septembre
    "St Alain",                //  9 septembre
    "Ste Ines",                // 10 septembre
    "St Adelphe",              // 11 septembre
    "St Apollinaire",          // 12 septembre
    "St Aime",                 // 13 septembre
    "La Ste Croix",            // 14 septembre
    "St Roland",               // 15 septembre
    "Ste Edith",               // 16 septembre
    "St Renaud",               // 17 septembre
    "Ste Nadege",              // 18 septembre
    "Ste Emilie",              // 19 septembre
    "St Davy",                 // 20 septembre
    "St Matthieu",             // 21 septembre
    "St Maurice",              // 22 septembre
    "AUTOMNE",                 // 23 septembre
    "Ste Thecle",              // 24 septembre
    "St Hermann",              // 25 septembre
    "Sts Come et Dam.",        // 26 septembre
    "St Vincent de Paul",      // 27 septembre
    "St Venceslas",            // 28 septembre
    "St Michel",               // 29 septembre
    "St Jerome",               // 30 septembre
    // October
    "Ste Therese",             //  1 octobre
    "St Leger",                //  2 octobre
    "St Gerard",               //  3 octobre
    "St Francois d'Assise",    //  4 octobre
    "Ste Fleur",               //  5 octobre
    "St Bruno",                //  6 octobre
    "St Serge",                //  7 octobre
    "Ste Pelagie",             //  8 octobre
    "St Denis",                //  9 octobre
    "St Ghislain",             // 10 octobre
    "St Firmin",               // 11 octobre
    "St Wilfried",             // 12 octobre
    "St Geraud",               // 13 octobre
    "St Juste",                // 14 octobre
    "Ste Therese d'A.",        // 15 octobre
    "Ste Edwige",              // 16 octobre
    "St Baudouin",             // 17 octobre
    "St Luc",                  // 18 octobre
    "St Rene",                 // 19 octobre
    "Ste Adeline",             // 20 octobre
    "Ste Cecile",              // 21 octobre
    "Ste Elodie",              // 22 octobre
    "St Jean de C.",           // 23 octobre
    "St Florentin",            // 24 octobre
    "St Crepin",               // 25 octobre
    "St Dimitri",              // 26 octobre
    "Ste Emeline",             // 27 octobre
    "Sts Simon et Jude",       // 28 octobre
    "St Narcisse",             // 29 octobre
    "Ste Bienvenue",           // 30 octobre
    "St Quentin",              // 31 octobre
    // November
    "TOUSSAINT",               //  1 novembre
    "Defunts",                 //  2 novembre
    "St Hubert",               //  3 novembre
    "St Charles",              //  4 novembre
    "Ste Sylvie",              //  5 novembre
    "Ste Bertille",            //  6 novembre
    "Ste Carine",              //  7 novembre
    "St Geoffroy",             //  8 novembre
    "St Theodore",             //  9 novembre
    "St Leon",                 // 10 novembre
    "ARMISTICE 1918",          // 11 novembre
    "St Christian",            // 12 novembre
    "St Brice",                // 13 novembre
    "St Sidoine",              // 14 novembre
    "St Albert",               // 15 novembre
    "Ste Marguerite",          // 16 novembre
    "Ste Elisabeth",           // 17 novembre
    "Ste Aude",                // 18 novembre
    "St Tanguy",               // 19 novembre
    "St Edmond",               // 20 novembre
    "Presentation a Marie",    // 21 novembre
    "Ste Cecile",              // 22 novembre
    "St Clement",              // 23 novembre
    "Ste Flora",               // 24 novembre
    "Ste Catherine L.",        // 25 novembre
    "Ste Delphine",            // 26 novembre
    "St Severin",              // 27 novembre
    "St Jacques de la M.",     // 28 novembre
    "St Saturnin",             // 29 novembre
    "St Andre",                // 30 novembre
    // December
    "Ste Florence",            //  1 décembre
    "Ste Viviane",             //  2 décembre
    "AVENT",                   //  3 décembre
    "Ste Barbara",             //  4 décembre
    "St Gerald",               //  5 décembre
    "St Nicolas",              //  6 décembre
    "St Ambroise",             //  7 décembre
    "Immaculee Conception",    //  8 décembre
    "S. P. Fourier",           //  9 décembre
    "St Romaric",              // 10 décembre
    "St Daniel",               // 11 décembre
    "Ste J. F. Chantal",       // 12 décembre
    "Ste Lucie",               // 13 décembre
    "Ste Odile",               // 14 décembre
    "Ste Ninon",               // 15 décembre
    "Ste Alice",               // 16 décembre
    "St Gael",                 // 17 décembre
    "St Gatien",               // 18 décembre
    "St Urbain",               // 19 décembre
    "St Abraham",              // 20 décembre
    "St Pierre C.",            // 21 décembre
    "HIVER",                   // 22 décembre
    "St Armand",               // 23 décembre
    "Ste Adele",               // 24 décembre
    "NOEL",                    // 25 décembre
    "St Etienne",              // 26 décembre
    "St Jean",                 // 27 décembre
    "Sts Innocents",           // 28 décembre
    "St David",                // 29 décembre
    "St Roger",                // 30 décembre
    "St Sylvestre",            // 31 décembre
};
static_assert(std::size(SaintNames) == 365);

}  // namespace

namespace detail {

int saintIndex(int day, int month) { return day + monthOffset(month); }

}  // namespace detail

std::optional<std::string_view> saintOfDay(const CalendarFacts& facts) {
  const int index = detail::saintIndex(facts.day, facts.month);
  if (index < 1 || index > static_cast<int>(std::size(SaintNames))) return std::nullopt;
  return SaintNames[index - 1];
}

}  // namespace kavo
