/*
 * Holds the French help text as a constant table of nine pages and shows them one after the other.
 * For each page showHelpPages draws the header, lets writePage put the text on the screen line by
 * line, and waits at a prompt before going on. A page brings its own start position, line breaks
 * and indentation, so its layout is changed in the table and not in the code. The text is
 * converted to CP437 only as it is written, and nothing is remembered between pages or visits.
 */
#include "config/help_pages.h"

#include <iterator>
#include <string>

#include "config/internal.h"
#include "config/screen_kit.h"
#include "devices/devices.h"
#include "terminal/console.h"
#include "text/cp437.h"

namespace kavo {

using detail::HelpPage;

namespace {

// Column and row of each page's first line, then the page exactly as shown, leading blanks,
// quotation marks and accents included.
constexpr HelpPage HelpPages[] = {
    // Page 1
    {2, 6, R"page(   KAVO.EXE: Programme d'éphéméride. Il donne à son lancement:
             - le jour, le moi et l'année,
             - le Saint de ce jour,
             - l'heure,
             - la semaine, le jour de l'année,
             - le lever et le coucher du soleil (en heure GMT),
             - le lever et le coucher de la lune (en heure GMT).
             Ce programme fait également fonction d'agenda, pour cela
             il suffit de paramètrer des événements associés à une
             date et le jour venu lors du lancement du programme ce
             dernier vous avertira de l'événement.


  Cette nouvelle version intègre quelques nouveautés par rapport à la
  version précédente:)page"},
    // Page 2
    {1, 5, R"page(       -Reconnait les cartes sons de type SoundBlaster.
       -Accepte un clic sur le bouton gauche de la souris pour quitter le
        programme.
       -Contient de nouvelles routines de calcul de lever et de coucher du
        soleil et de la lune, avec une précision de plus ou moins une minute
        et ceci en fonction des coordonnées géographiques précises.
       -Contient son propre éditeur intégré pour l'enregistrement des
        événements "agenda".
       -Le tout paramétrable par un menu de configuration.

   En tapant "KAVO /CONFIG" vous accéderez à la partie paramètrage du
   programme, il vous sera alors possible de choisir parmi les 4 menus
   suivants:

       - CONFIG DE BASE
       - DETERMINATION DES COORDONNEES GEOGRAPHIQUES
       - SAISIE D'EVENEMENTS POUR UNE DATE DONNEE
       - TEXTE D'AIDE (ce texte))page"},
    // Page 3
    {2, 5, R"page(  1.)  Config de Base.
       ---------------

       - PAUSE  O/N
          Il est possible de choisir entre l'exécution classique
          du programme et une exécution avec pause  "Appuyer une touche
          pour continuer", (très pratique lorsqu'on utilise des
          utilitaires genre NC). Si vous choisissez "Oui" (pause), l'heure
          continuera de tourner et, il faudra appuyer une touche pour
          revenir au DOS, si vous choisissez "Non" il n'y aura pas de
          pause.

       - COULEUR O/N
          Si vous désirez que KAVO.EXE soit exécuté en couleur, tapez "Oui".
          Si vous ne voulez qu'un affichage en monochrome (une seule couleur),
          tapez "Non".
          Le paramétrage de la couleur n'est valable que pour "KAVO.EXE",
          "KAVO /CONFIG" étant toujours en couleur.)page"},
    // Page 4
    {2, 6, R"page(       - SON 0/1/2
          Au lancement du programme si un événement (inscrit dans KAVO.DAT)
          correspond à la date actuelle, le message "agenda" est inscrit à
          l'écran. A ce moment trois possibilités:
          Si vous choisissez "0", aucun signal sonore ne retentit.
          Si vous choisissez "1", un signal sonore sera activé sur le haut
          parleur interne du PC.
          Si vous choisissez "2", un signal sonore sera joué sur votre
          carte SoundBlaster / Adlib ou compatible.

       - FICHIER . EXT
          Si vous désirez récupérer les données de KAVO dans un fichier texte,
          il faut que vous donniez à FICHIER un nom de fichier (maximum 8
          lettres) + EXT représentant l'extension (3 lettres maxi).
          Si cette ligne est manquante les données seront sauvegardées dans
          un fichier (par défaut) KAVO.TXT. Si vous ne voulez pas récupérer
          ces données, tapez deux fois "ENTER".)page"},
    // Page 5
    {2, 6, R"page(          Conseils: vous pouvez par exemple copier KAVO.EXE, .DAT et .DOC
          dans votre répertoire de Packet (là où vous avez les fichiers de
          lancement de GP, BayCom, TPK ect...) et intégrer KAVO.EXE dans le
          fichier .BAT qui lance votre programme packet avec comme paramé-
          trage fichier="CTEXT". Lorsqu'une station vous connecte elle recevra
          les données de KAVO.
          Mais bien d'autres applications sont envisageables.)page"},
    // Page 6
    {2, 6, R"page(  2.)  Détermination des coordonnées géographiques.
       --------------------------------------------

      - COORDONNEES: 1/2
         Deux possibilités:

      "1", Longitude et latitude:
         Entrez votre longitude, suivant le format: "S DDD MM" avec
         "S" = signe + ou -, "DDD" = degrés (de -180 à +180) et "MM" =
         minutes (de 0 à 59), l'EST du méridien de Greenwich étant positif
         et l'OUEST négatif.
         puis
         Entrez votre latitude, suivant le format: "S DD MM" avec
         "S" = signe + ou -, "DD" = degrés (de -90 a +90) et "MM" = minutes
         (de 0 à 59), le NORD de l'équateur étant positif et le SUD négatif.)page"},
    // Page 7
    {2, 6, R"page(      "2", Locator:
         Cette option a été spécialement intégrée pour les radioamateurs et
         permet un calcul très rapide de la longitude et de la latitude en
         fonction du QTH locator. le Locator doit être du type: "LLCCLL" avec
         "L" = lettre et "C" = chiffre.

         Si vos données sont correctes un résumé de vos coordonnés géographi-
         ques sera affiché dans le cadre du bas.

         Pour info, dans le fichier de paramétrage "KAVO.DAT" longitude et
         latitude sont inscrits sous leur valeur décimale.)page"},
    // Page 8
    {2, 6, R"page(  3.)  Saisie d'événements pour une date donnée.
       -----------------------------------------

          Ce menu permet d'éditer des événements agenda pour une date donnée.
          Indiquez la date correspondante à votre texte du type:  "JJ MM AA"
          avec "JJ" = jour (entre 1 et 31), "MM" = mois (entre 1 et 12) et
          "AA" = année (entre 1 et 99) puis inscrivez votre texte agenda pour
          le JJ/MM/AA avec un maximum de 64 caractères.

          Pour info: tous les textes agenda dont la date est passée sont
          effacés automatiquement du  fichier de configuration "KAVO.DAT"
          et ceux à chaque lancement de "KAVO /CONFIG"

  4.)  Texte d'aide.
       -------------
          Ce texte.)page"},

    // Page 9: an empty first line, so the text stands at (1, 7).
    {2, 6, R"page(
Pour plus d'informations, voir KAVO.DOC)page"},
};
// The array takes its size from its entries, so adding or removing a page stops the build until
// this number is changed as well. The two longest pages, 2 and 3, have 18 lines each; starting on
// row 5 they reach row 22, which is worth checking before a line is added.
static_assert(std::size(HelpPages) == 9);

// Writes one page from its start position downwards. Only the first line begins at page.column;
// the following ones begin at column 1, where writeLine leaves the cursor. That is why their
// indentation is part of the text: on page 1 the first line has three blanks from column 2 and
// puts its "K" in column 5, while the second has 13 blanks from column 1 and puts its dash in
// column 14. Nothing is wrapped here, so the line breaks in the table alone decide where a new row
// starts.
void writePage(Console& con, const HelpPage& page) {
  gotoXY(con, page.column, page.row);
  // A view into the constant text: it is shortened from the front as lines are written, and no
  // page is copied or changed.
  std::string_view rest = page.text;
  while (true) {
    const std::size_t end = rest.find('\n');
    // On the last line end is npos, and substr then takes everything that is left. An empty line
    // writes nothing and only moves down through writeLine, as at the top of page 9. Cutting
    // before the conversion is sound because a newline byte never occurs inside a multi-byte UTF-8
    // character.
    writeText(con, cp437(rest.substr(0, end)));
    writeLine(con);
    // The test stands after the writing so that the last line, which has no newline behind it, is
    // shown too. It also gets its writeLine, which leaves the cursor on the row below the page.
    if (end == std::string_view::npos) break;
    // The extra 1 skips the newline itself. With "ab\ncd", end is 2, three characters go, and "cd"
    // remains for the next round; without it the same newline would be found at position 0 for
    // ever.
    rest.remove_prefix(end + 1);
  }
}

}  // namespace

// Gives code outside this file a view of the table, which the unnamed namespace otherwise hides.
// The table has static storage, so the span stays valid for the whole run and the caller owns
// nothing.
std::span<const HelpPage> detail::helpPages() { return HelpPages; }

// The state parameter has no name because the pages neither read nor change it. The loop runs
// through the table once, from first to last, and looks at no key itself, so every page is passed
// on the way back to the menu.
void showHelpPages(Devices& dev, ConfigState&) {
  for (const HelpPage& page : HelpPages) {
    drawScreenHeader(dev.console, "Texte d'aide", false);
    writePage(dev.console, page);
    // The last page waits here as well, so its text stays readable until a key is pressed.
    waitKeyPrompt(dev.console, "Appuyez une touche ... ");
  }
}

}  // namespace kavo
