<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CacheChooser</name>
    <message>
        <source>Search code or name</source>
        <translation>Code oder Name suchen</translation>
    </message>
    <message>
        <source>S&amp;kip disabled and archived</source>
        <translation>Deaktivierte und archivierte aus&amp;lassen</translation>
    </message>
    <message>
        <source>&amp;Types</source>
        <translation>&amp;Typen</translation>
    </message>
    <message>
        <source>&amp;Containers</source>
        <translation>Behält&amp;er</translation>
    </message>
    <message>
        <source>&amp;Difficulty</source>
        <translation>&amp;Schwierigkeit</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>T&amp;errain</source>
        <translation>Gelä&amp;nde</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>Nach &amp;unten</translation>
    </message>
    <message>
        <source>Set as &amp;Home Point</source>
        <translation>Als &amp;Heimatpunkt setzen</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n caches will be loaded (at most %2).</source>
        <translation>
            <numerusform>%1 von %n Cache wird übertragen (höchstens %2).</numerusform>
            <numerusform>%1 von %n Caches werden übertragen (höchstens %2).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CacheMap</name>
    <message>
        <source>%1 %2 (%3)</source>
        <extracomment>A cache&apos;s code, name and type, under the mouse on the map</extracomment>
        <translation>%1 %2 (%3)</translation>
    </message>
</context>
<context>
    <name>CacheTableModel</name>
    <message>
        <source>available</source>
        <translation>aktiv</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>deaktiviert</translation>
    </message>
    <message>
        <source>archived</source>
        <translation>archiviert</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Container</source>
        <translation>Behälter</translation>
    </message>
    <message>
        <source>D</source>
        <extracomment>Short for difficulty, a column of a few characters</extracomment>
        <translation>D</translation>
    </message>
    <message>
        <source>T</source>
        <extracomment>Short for terrain, a column of a few characters</extracomment>
        <translation>T</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Entfernung</translation>
    </message>
    <message>
        <source>Bearing</source>
        <translation>Richtung</translation>
    </message>
</context>
<context>
    <name>ChipPrograms</name>
    <message>
        <source>%1 is missing.</source>
        <translation>%1 fehlt.</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes; it must hold exactly %3.</source>
        <translation>%1 hat %2 Byte; es müssen genau %3 sein.</translation>
    </message>
    <message>
        <source>folder %1</source>
        <translation>Ordner %1</translation>
    </message>
    <message>
        <source>data folder %1</source>
        <translation>Datenordner %1</translation>
    </message>
    <message>
        <source>built into the program</source>
        <translation>im Programm enthalten</translation>
    </message>
    <message>
        <source>missing (a stand-in takes its place, which only the virtual receiver accepts)</source>
        <translation>fehlt (ein Platzhalter steht an seiner Stelle, den nur das virtuelle Gerät annimmt)</translation>
    </message>
</context>
<context>
    <name>Coordinates</name>
    <message>
        <source>Give the position as decimal degrees (47.36872, 8.54093) or as geocachers write it (N 47° 22.123 E 008° 32.456).</source>
        <translation>Geben Sie die Position in Dezimalgrad (47.36872, 8.54093) an oder so, wie Geocacher sie schreiben (N 47° 22.123 E 008° 32.456).</translation>
    </message>
    <message>
        <source>The latitude lies beyond 90 degrees north or south.</source>
        <translation>Die Breite liegt jenseits von 90 Grad Nord oder Süd.</translation>
    </message>
    <message>
        <source>The longitude lies beyond 180 degrees east or west.</source>
        <translation>Die Länge liegt jenseits von 180 Grad Ost oder West.</translation>
    </message>
    <message>
        <source>The minutes must be below 60.</source>
        <translation>Die Minuten müssen unter 60 liegen.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>EngineProtocol</name>
    <message>
        <source>the burner refused to open the flash area</source>
        <translation>das Brennprogramm lehnte das Öffnen des Flash-Bereichs ab</translation>
    </message>
    <message>
        <source>the burner refused the write</source>
        <translation>das Brennprogramm lehnte das Schreiben ab</translation>
    </message>
    <message>
        <source>the burner refused the erase</source>
        <translation>das Brennprogramm lehnte das Löschen ab</translation>
    </message>
    <message>
        <source>the burner refused to close the flash area</source>
        <translation>das Brennprogramm lehnte das Schließen des Flash-Bereichs ab</translation>
    </message>
    <message>
        <source>the burner refused to describe a sector set</source>
        <translation>das Brennprogramm lehnte die Beschreibung einer Sektorgruppe ab</translation>
    </message>
    <message>
        <source>the burner refused the blank check</source>
        <translation>das Brennprogramm lehnte die Leerprüfung ab</translation>
    </message>
    <message>
        <source>the burner refused to confirm the open flash area</source>
        <translation>das Brennprogramm lehnte die Bestätigung des geöffneten Flash-Bereichs ab</translation>
    </message>
    <message>
        <source>the burner refused the CRC</source>
        <translation>das Brennprogramm lehnte die CRC-Berechnung ab</translation>
    </message>
    <message>
        <source>the flash has no such area</source>
        <translation>diesen Bereich hat der Flash-Speicher nicht</translation>
    </message>
    <message>
        <source>no flash area is open</source>
        <translation>kein Flash-Bereich ist geöffnet</translation>
    </message>
    <message>
        <source>the range lies outside the flash area</source>
        <translation>der Bereich liegt außerhalb des Flash-Bereichs</translation>
    </message>
    <message>
        <source>a value of the request was refused</source>
        <translation>ein Wert der Anfrage wurde abgelehnt</translation>
    </message>
    <message>
        <source>the flash area&apos;s state does not allow it</source>
        <translation>der Zustand des Flash-Bereichs erlaubt es nicht</translation>
    </message>
    <message>
        <source>the cells are not erased</source>
        <translation>die Zellen sind nicht gelöscht</translation>
    </message>
    <message>
        <source>the range is not blank</source>
        <translation>der Bereich ist nicht leer</translation>
    </message>
</context>
<context>
    <name>FieldSheet</name>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>D/T</source>
        <translation>D/T</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>From home</source>
        <translation>Von daheim</translation>
    </message>
</context>
<context>
    <name>HomePointDialog</name>
    <message>
        <source>Home Point</source>
        <translation>Heimatpunkt</translation>
    </message>
    <message>
        <source>Distances and bearings are measured from this point, and the nearest caches are chosen around it. Type it as decimal degrees (47.36872, 8.54093) or as geocachers write it (N 47° 22.123 E 008° 32.456); leave it empty for none.</source>
        <translation>Entfernungen und Richtungen werden von diesem Punkt aus gemessen, und die nächsten Caches werden um ihn herum gewählt. Geben Sie ihn in Dezimalgrad ein (47.36872, 8.54093) oder so, wie Geocacher ihn schreiben (N 47° 22.123 E 008° 32.456); leer lassen für keinen.</translation>
    </message>
</context>
<context>
    <name>LimitQuestion</name>
    <message>
        <source>Load the first ones in the order of the files, or the ones nearest to the home point?</source>
        <translation>Die ersten in der Reihenfolge der Dateien übertragen oder die dem Heimatpunkt nächsten?</translation>
    </message>
    <message numerus="yes">
        <source>Load the &amp;First %n</source>
        <translation>
            <numerusform>Die &amp;ersten %n übertragen</numerusform>
            <numerusform>Die &amp;ersten %n übertragen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Load the &amp;Nearest %n</source>
        <translation>
            <numerusform>Die &amp;nächsten %n übertragen</numerusform>
            <numerusform>Die &amp;nächsten %n übertragen</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LoadDetail</name>
    <message>
        <source>Stopped while preparing the receiver (boot loader, burner, erase)</source>
        <translation>Abgebrochen beim Vorbereiten des Geräts (Bootloader, Brennprogramm, Löschen)</translation>
    </message>
    <message>
        <source>Stopped while writing chunk %1 (byte %2)</source>
        <translation>Abgebrochen beim Schreiben von Block %1 (Byte %2)</translation>
    </message>
    <message>
        <source>Stopped while writing</source>
        <translation>Abgebrochen beim Schreiben</translation>
    </message>
    <message>
        <source>Stopped while checking what was written</source>
        <translation>Abgebrochen beim Prüfen des Geschriebenen</translation>
    </message>
    <message>
        <source>the system said: %1</source>
        <translation>das System meldete: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n requests sent again after line errors</source>
        <translation>
            <numerusform>%n Anfrage nach Leitungsfehlern erneut gesendet</numerusform>
            <numerusform>%n Anfragen nach Leitungsfehlern erneut gesendet</numerusform>
        </translation>
    </message>
    <message>
        <source>the receiver did not answer</source>
        <translation>das Gerät hat nicht geantwortet</translation>
    </message>
    <message>
        <source>the old database is still there</source>
        <translation>die alte Datenbank ist noch vorhanden</translation>
    </message>
    <message>
        <source>the new database is complete</source>
        <translation>die neue Datenbank ist vollständig</translation>
    </message>
    <message>
        <source>the receiver&apos;s database is incomplete; load again</source>
        <translation>die Datenbank des Geräts ist unvollständig; laden Sie erneut</translation>
    </message>
    <message>
        <source>the burner refused the request</source>
        <translation>das Brennprogramm lehnte die Anfrage ab</translation>
    </message>
    <message>
        <source>%1: status %2</source>
        <translation>%1: Status %2</translation>
    </message>
    <message>
        <source>%1: status %2 (%3)</source>
        <translation>%1: Status %2 (%3)</translation>
    </message>
</context>
<context>
    <name>LoadResult</name>
    <message>
        <source> -&gt; Unspecified error...</source>
        <translation> -&gt; Nicht näher bezeichneter Fehler…</translation>
    </message>
    <message>
        <source>Flash Programming Done.</source>
        <translation>Flash-Programmierung abgeschlossen.</translation>
    </message>
    <message>
        <source>Flash programming failed.</source>
        <translation>Flash-Programmierung fehlgeschlagen.</translation>
    </message>
    <message>
        <source>  ... Cannot Open Port</source>
        <translation>  … Schnittstelle kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>  ... Flash Open Fail</source>
        <translation>  … Flash-Speicher kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>  ... Device Erase Fail</source>
        <translation>  … Löschen im Gerät fehlgeschlagen</translation>
    </message>
    <message>
        <source>  ... Device Write Fail</source>
        <translation>  … Schreiben im Gerät fehlgeschlagen</translation>
    </message>
    <message>
        <source>  ... Device Checksum Fail</source>
        <translation>  … Prüfsummenfehler im Gerät</translation>
    </message>
    <message>
        <source>  ... User Cancel</source>
        <translation>  … Vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>  ... Session Already Open</source>
        <translation>  … Sitzung bereits geöffnet</translation>
    </message>
    <message>
        <source>  ... Loader Error</source>
        <translation>  … Fehler des Laders</translation>
    </message>
    <message>
        <source>  ... COM Error</source>
        <translation>  … COM-Fehler</translation>
    </message>
    <message>
        <source>  ... Session Open Fail</source>
        <translation>  … Sitzung kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>  ... Burner Error</source>
        <translation>  … Fehler des Brennprogramms</translation>
    </message>
    <message>
        <source>  ... Invalid File Type</source>
        <translation>  … Ungültiger Dateityp</translation>
    </message>
    <message>
        <source>  ... Invalid File Size</source>
        <translation>  … Ungültige Dateigröße</translation>
    </message>
    <message>
        <source>  ... Database larger than the receiver&apos;s flash</source>
        <translation>  … Datenbank größer als der Flash-Speicher des Geräts</translation>
    </message>
    <message>
        <source>(the receiver was disconnected)</source>
        <translation>(die Verbindung zum Gerät wurde getrennt)</translation>
    </message>
    <message>
        <source>  ... The receiver&apos;s flash description is too long to read (%1 bytes, at most %2)</source>
        <translation>  … Die Flash-Beschreibung des Geräts ist zu lang zum Lesen (%1 Byte, höchstens %2)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>To download a Pocket Query to your Trekora, select the file then hit download...</source>
        <translation>Um eine Pocket Query auf Ihren Trekora zu laden, wählen Sie die Datei und klicken Sie dann auf Übertragen…</translation>
    </message>
    <message>
        <source>Click this if you want the Trekora to display the caches in the order that you have them in your file.  If you do not do this, the Trekora will order the caches based on their calculated distance to the Trekora when it is turned on and calculates a position.</source>
        <translation>Wählen Sie dies, wenn der Trekora die Caches in der Reihenfolge anzeigen soll, in der sie in Ihrer Datei stehen.  Andernfalls sortiert der Trekora die Caches nach ihrer Entfernung zu der Position, die er nach dem Einschalten berechnet.</translation>
    </message>
    <message>
        <source>&amp;Select File</source>
        <translation>Datei &amp;wählen</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>&amp;Übertragen</translation>
    </message>
    <message>
        <source>R&amp;efresh Handy Info</source>
        <translation>Geräteinfo &amp;aktualisieren</translation>
    </message>
    <message>
        <source>Handy Info</source>
        <translation>Geräteinfo</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Firmware:</translation>
    </message>
    <message>
        <source>Unknown Firmware</source>
        <translation>Unbekannte Firmware</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Datenbank:</translation>
    </message>
    <message>
        <source>Unknown Database</source>
        <translation>Unbekannte Datenbank</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Receiver</source>
        <translation>&amp;Gerät</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Select File…</source>
        <translation>Datei &amp;wählen…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Refresh Handy Info</source>
        <translation>Geräteinfo &amp;aktualisieren</translation>
    </message>
    <message>
        <source>&amp;About Trekora Utility</source>
        <translation>&amp;Über Trekora Utility</translation>
    </message>
    <message>
        <source>%1 files: %2</source>
        <translation>%1 Dateien: %2</translation>
    </message>
    <message>
        <source>Loads a Pocket Query into a Trekora receiver.</source>
        <translation>Lädt eine Pocket Query auf einen Trekora.</translation>
    </message>
    <message>
        <source>Pocket Queries to select (.gpx or .zip).</source>
        <translation>Zu wählende Pocket Queries (.gpx oder .zip).</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Wird geladen…</translation>
    </message>
    <message>
        <source>Open Pocket Query File...</source>
        <translation>Pocket-Query-Datei öffnen…</translation>
    </message>
    <message>
        <source>Pocket Query Files (*.gpx *.zip)</source>
        <translation>Pocket-Query-Dateien (*.gpx *.zip)</translation>
    </message>
    <message>
        <source>Looking for the receiver…</source>
        <translation>Das Gerät wird gesucht…</translation>
    </message>
    <message>
        <source>Database upgrading...   Please wait, this may take a few minutes!</source>
        <translation>Datenbank wird aktualisiert…   Bitte warten, das kann einige Minuten dauern!</translation>
    </message>
    <message>
        <source>no date, today&apos;s is used</source>
        <translation>kein Datum, das heutige wird verwendet</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n Datei</numerusform>
            <numerusform>%n Dateien</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n caches read</source>
        <translation>
            <numerusform>%n Cache gelesen</numerusform>
            <numerusform>%n Caches gelesen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n duplicates dropped</source>
        <translation>
            <numerusform>%n Duplikat verworfen</numerusform>
            <numerusform>%n Duplikate verworfen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n will be loaded</source>
        <translation>
            <numerusform>%n wird geladen</numerusform>
            <numerusform>%n werden geladen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n dropped by the limit</source>
        <translation>
            <numerusform>%n wegen der Obergrenze verworfen</numerusform>
            <numerusform>%n wegen der Obergrenze verworfen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n caches found</source>
        <translation>
            <numerusform>%n Cache in der Datei</numerusform>
            <numerusform>%n Caches in der Datei</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <extracomment>The Pocket Query&apos;s title, its date, then the counts</extracomment>
        <translation>%1 (%2): %3</translation>
    </message>
    <message>
        <source>Stopped at %3 (file %1 of %2): nothing was loaded</source>
        <translation>Abgebrochen bei %3 (Datei %1 von %2): Es wurde nichts geladen</translation>
    </message>
    <message>
        <source>The file refused is %3, file %1 of the %2 chosen; nothing was loaded.</source>
        <translation>Abgelehnt wurde %3, Datei %1 der %2 gewählten; es wurde nichts geladen.</translation>
    </message>
    <message>
        <source>%1: nothing was loaded</source>
        <translation>%1: Es wurde nichts geladen</translation>
    </message>
    <message>
        <source>There is a download in progress, please wait...</source>
        <translation>Eine Übertragung läuft gerade, bitte warten…</translation>
    </message>
    <message>
        <source>Then click Refresh Handy Info and Download again.</source>
        <translation>Klicken Sie dann auf „Geräteinfo aktualisieren“ und erneut auf „Übertragen“.</translation>
    </message>
    <message>
        <source>On Linux you need permission to use serial ports: run &quot;sudo usermod -aG dialout $USER&quot;, then log out and in again.</source>
        <translation>Unter Linux brauchen Sie die Berechtigung für serielle Schnittstellen: Führen Sie „sudo usermod -aG dialout $USER“ aus, melden Sie sich dann ab und wieder an.</translation>
    </message>
    <message>
        <source>Check that the cable joins the Trekora to this computer and that the Trekora is switched on.</source>
        <translation>Prüfen Sie, ob das Kabel den Trekora mit diesem Computer verbindet und ob der Trekora eingeschaltet ist.</translation>
    </message>
    <message>
        <source>Then click Refresh Handy Info.</source>
        <translation>Klicken Sie dann auf „Geräteinfo aktualisieren“.</translation>
    </message>
    <message>
        <source>The Trekora was unplugged during the download, so its cache database may be incomplete. Plug it in again.</source>
        <translation>Der Trekora wurde während der Übertragung abgezogen, seine Cache-Datenbank ist daher möglicherweise unvollständig. Schließen Sie ihn wieder an.</translation>
    </message>
    <message>
        <source>Another program holds the Trekora&apos;s port. Close that program.</source>
        <translation>Ein anderes Programm belegt die Schnittstelle des Trekora. Schließen Sie dieses Programm.</translation>
    </message>
    <message>
        <source>Check that the Trekora is plugged in and switched on.</source>
        <translation>Prüfen Sie, ob der Trekora angeschlossen und eingeschaltet ist.</translation>
    </message>
    <message>
        <source>The Trekora did not start its update mode. Switch it off and on again and check the cable.</source>
        <translation>Der Trekora hat seinen Aktualisierungsmodus nicht gestartet. Schalten Sie ihn aus und wieder ein und prüfen Sie das Kabel.</translation>
    </message>
    <message>
        <source>The Trekora&apos;s cache database may now be incomplete. Switch the Trekora off and on again and check the cable.</source>
        <translation>Die Cache-Datenbank des Trekora ist jetzt möglicherweise unvollständig. Schalten Sie den Trekora aus und wieder ein und prüfen Sie das Kabel.</translation>
    </message>
    <message>
        <source>The Trekora&apos;s database was left as it was. Load fewer caches: choose fewer Pocket Queries, or smaller ones.</source>
        <translation>Die Datenbank des Trekora blieb unverändert. Laden Sie weniger Caches: Wählen Sie weniger oder kleinere Pocket Queries.</translation>
    </message>
    <message>
        <source>Click Select File, or drop a Pocket Query onto this window.</source>
        <translation>Klicken Sie auf „Datei wählen“ oder ziehen Sie eine Pocket Query auf dieses Fenster.</translation>
    </message>
    <message>
        <source>Check that the file is still there and that you may read it, then select it again.</source>
        <translation>Prüfen Sie, ob die Datei noch vorhanden ist und ob Sie sie lesen dürfen, und wählen Sie sie dann erneut.</translation>
    </message>
    <message>
        <source>Select a Pocket Query as the geocaching site sends it (a GPX 1.0 file, or a zip archive of one). If it is one, download it again: this copy may be damaged.</source>
        <translation>Wählen Sie eine Pocket Query so, wie die Geocaching-Website sie verschickt (eine GPX-1.0-Datei oder ein ZIP-Archiv davon). Ist sie das, laden Sie sie erneut herunter: Diese Kopie ist möglicherweise beschädigt.</translation>
    </message>
    <message>
        <source>The Pocket Query holds no caches. Select one that does.</source>
        <translation>Die Pocket Query enthält keine Caches. Wählen Sie eine, die Caches enthält.</translation>
    </message>
    <message>
        <source>&amp;Chip Programs…</source>
        <translation>&amp;Programme des GPS-Chips…</translation>
    </message>
    <message>
        <source>Save &amp;Diagnostic Trace…</source>
        <translation>&amp;Diagnoseprotokoll speichern…</translation>
    </message>
    <message>
        <source>boot stub: %1, burner: %2</source>
        <translation>Startprogramm: %1, Brennprogramm: %2</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Trekora Utility %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Loads a Pocket Query into a Trekora receiver.&lt;/p&gt;&lt;p&gt;Chip programs: %2.&lt;/p&gt;&lt;p&gt;Released under the MIT licence.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Trekora Utility %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Lädt eine Pocket Query auf einen Trekora.&lt;/p&gt;&lt;p&gt;Programme des GPS-Chips: %2.&lt;/p&gt;&lt;p&gt;Veröffentlicht unter der MIT-Lizenz.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Nothing has been erased yet: the old database is still there.</source>
        <translation>Noch wurde nichts gelöscht: Die alte Datenbank ist noch vorhanden.</translation>
    </message>
    <message>
        <source>Folder of bootstub.bin and burner.bin</source>
        <translation>Ordner mit bootstub.bin und burner.bin</translation>
    </message>
    <message>
        <source>Chip programs for the next download: %1.</source>
        <translation>Programme des GPS-Chips für die nächste Übertragung: %1.</translation>
    </message>
    <message>
        <source>Save Diagnostic Trace</source>
        <translation>Diagnoseprotokoll speichern</translation>
    </message>
    <message>
        <source>Diagnostic traces (*.jsonl)</source>
        <translation>Diagnoseprotokolle (*.jsonl)</translation>
    </message>
    <message>
        <source>Cannot write the trace %1: %2</source>
        <translation>Das Protokoll %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Diagnostic trace saved to %1</source>
        <translation>Diagnoseprotokoll gespeichert unter %1</translation>
    </message>
    <message numerus="yes">
        <source>Keep the file&apos;s &amp;order (at most %n caches)</source>
        <translation>
            <numerusform>Reihenfolge der Datei &amp;beibehalten (höchstens %n Cache)</numerusform>
            <numerusform>Reihenfolge der Datei &amp;beibehalten (höchstens %n Caches)</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop loading and close?</source>
        <translation>Übertragung abbrechen und schließen?</translation>
    </message>
    <message>
        <source>&amp;Stop and Close</source>
        <translation>Abbrechen und &amp;schließen</translation>
    </message>
    <message>
        <source>&amp;Keep Loading</source>
        <translation>&amp;Weiter übertragen</translation>
    </message>
    <message>
        <source>The receiver will be stopped and restarted into its firmware.</source>
        <translation>Das Gerät wird angehalten und mit seiner Firmware neu gestartet.</translation>
    </message>
    <message>
        <source>Its old database is already erased, so the database may be left incomplete: load the Pocket Query again.</source>
        <translation>Seine alte Datenbank ist schon gelöscht, die Datenbank bleibt also womöglich unvollständig: Laden Sie die Pocket Query erneut.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Reading the Pocket Query…</source>
        <translation>Die Pocket Query wird gelesen…</translation>
    </message>
    <message>
        <source>Writing the caches into the receiver. Do not unplug it.</source>
        <translation>Die Caches werden auf das Gerät geschrieben. Ziehen Sie es nicht ab.</translation>
    </message>
    <message>
        <source>Another program is using the receiver&apos;s port %1: close it, then click Refresh Handy Info.</source>
        <translation>Ein anderes Programm belegt die Schnittstelle %1 des Geräts: Schließen Sie es und klicken Sie dann auf „Geräteinfo aktualisieren“.</translation>
    </message>
    <message>
        <source>You may not open the receiver&apos;s port %1: the status bar says how to get access.</source>
        <translation>Sie dürfen die Schnittstelle %1 des Geräts nicht öffnen: Die Statusleiste sagt, wie Sie Zugriff bekommen.</translation>
    </message>
    <message>
        <source>Ready: the receiver answered on %1.</source>
        <translation>Bereit: Das Gerät hat an %1 geantwortet.</translation>
    </message>
    <message>
        <source>The receiver on %1 does not answer: switch it on. Download works all the same, through its boot loader.</source>
        <translation>Das Gerät an %1 antwortet nicht: Schalten Sie es ein. Übertragen geht trotzdem, über seinen Bootloader.</translation>
    </message>
    <message>
        <source>Not connected: plug the receiver in and click Refresh Handy Info.</source>
        <translation>Nicht verbunden: Schließen Sie das Gerät an und klicken Sie auf „Geräteinfo aktualisieren“.</translation>
    </message>
    <message numerus="yes">
        <source>&amp;Load %n Caches</source>
        <translation>
            <numerusform>%n Cache &amp;laden</numerusform>
            <numerusform>%n Caches &amp;laden</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>%1 cannot be used for the chip programs.</source>
        <translation>%1 kann nicht für die Programme des GPS-Chips verwendet werden.</translation>
    </message>
    <message>
        <source>Choose the folder that holds both %1 (%2 bytes) and %3 (%4 bytes), as the receiver&apos;s maker supplies them.</source>
        <translation>Wählen Sie den Ordner, der %1 (%2 Byte) und %3 (%4 Byte) enthält, wie der Hersteller des Geräts sie liefert.</translation>
    </message>
    <message numerus="yes">
        <source>Load only %1 of the %n caches?</source>
        <translation>
            <numerusform>Nur %1 von %n Cache laden?</numerusform>
            <numerusform>Nur %1 von %n Caches laden?</numerusform>
        </translation>
    </message>
    <message>
        <source>The receiver takes at most %1 caches when the file&apos;s order is kept, %2 otherwise.</source>
        <translation>Das Gerät nimmt höchstens %1 Caches auf, wenn die Reihenfolge der Datei beibehalten wird, sonst %2.</translation>
    </message>
    <message>
        <source>The Trekora&apos;s database was left as it was. This utility cannot read how this Trekora describes its flash: save a diagnostic trace (Help, Save Diagnostic Trace) and report it.</source>
        <translation>Die Datenbank des Trekora blieb unverändert. Dieses Programm kann nicht lesen, wie dieser Trekora seinen Flash-Speicher beschreibt: Speichern Sie ein Diagnoseprotokoll (Hilfe, Diagnoseprotokoll speichern) und melden Sie es.</translation>
    </message>
    <message>
        <source>Save &amp;Field Sheet…</source>
        <translation>Cacheliste als PDF &amp;speichern…</translation>
    </message>
    <message>
        <source>&amp;Home Point…</source>
        <translation>&amp;Heimatpunkt…</translation>
    </message>
    <message>
        <source>Field sheet saved: %1</source>
        <translation>Cacheliste gespeichert: %1</translation>
    </message>
    <message>
        <source>The field sheet %1 could not be saved.</source>
        <translation>Die Cacheliste %1 konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Save Field Sheet</source>
        <translation>Cacheliste speichern</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
</context>
<context>
    <name>PocketQueryImport</name>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Die Datei %1 kann nicht gelesen werden:
%2.</translation>
    </message>
    <message>
        <source>The archive is damaged</source>
        <translation>Das Archiv ist beschädigt</translation>
    </message>
    <message>
        <source>The archive holds no Pocket Query *.gpx file</source>
        <translation>Das Archiv enthält keine Pocket-Query-Datei *.gpx</translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive is encrypted</source>
        <translation>Die Pocket Query %1 im Archiv ist verschlüsselt</translation>
    </message>
    <message>
        <source>The archive holds more than %1 files</source>
        <translation>Das Archiv enthält mehr als %1 Dateien</translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive is packed more tightly than %2 to 1</source>
        <translation>Die Pocket Query %1 im Archiv ist stärker als %2 zu 1 gepackt</translation>
    </message>
    <message>
        <source>Please pick a file first...</source>
        <translation>Bitte wählen Sie zuerst eine Datei…</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>PQ File parse error at line %1, column %2:
%3</source>
        <translation>Fehler beim Lesen der PQ-Datei in Zeile %1, Spalte %2:
%3</translation>
    </message>
    <message>
        <source>The file is not in pocket query *.gpx format.</source>
        <translation>Die Datei ist nicht im Pocket-Query-Format *.gpx.</translation>
    </message>
    <message>
        <source>The file is not an GPX version 1.0 file.</source>
        <translation>Die Datei ist keine Datei im Format GPX 1.0.</translation>
    </message>
    <message>
        <source>As a warning, the number of caches in the file is greater than what will be loaded onto the device.</source>
        <translation>Achtung: Die Datei enthält mehr Caches, als auf das Gerät geladen werden.</translation>
    </message>
    <message>
        <source>The compression routine was unable to compress the pocket Query data prior to programming.</source>
        <translation>Die Pocket-Query-Daten konnten vor dem Programmieren nicht komprimiert werden.</translation>
    </message>
    <message>
        <source>method %1</source>
        <translation>Methode %1</translation>
    </message>
    <message>
        <source>The archive holds two Pocket Queries named %1</source>
        <translation>Das Archiv enthält zwei Pocket Queries namens %1</translation>
    </message>
    <message>
        <source>The archive uses a compression method that cannot be read (%1)</source>
        <translation>Das Archiv verwendet eine Kompressionsmethode, die nicht gelesen werden kann (%1)</translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive would unpack to more than %2 MiB</source>
        <translation>Die Pocket Query %1 im Archiv würde entpackt mehr als %2 MiB groß</translation>
    </message>
    <message>
        <source>The Pocket Queries in the archive would unpack to more than %1 MiB together</source>
        <translation>Die Pocket Queries im Archiv würden entpackt zusammen mehr als %1 MiB groß</translation>
    </message>
    <message>
        <source>The archive holds %1 Pocket Queries, each read: %2.</source>
        <translation>Das Archiv enthält %1 Pocket Queries, jede wurde gelesen: %2.</translation>
    </message>
</context>
<context>
    <name>PocketQueryReader</name>
    <message>
        <source>The declared encoding cannot be read safely.</source>
        <translation>Die angegebene Zeichenkodierung kann nicht sicher gelesen werden.</translation>
    </message>
</context>
<context>
    <name>QIODevice</name>
    <message>
        <source>file to open is a directory</source>
        <translation>Die zu öffnende Datei ist ein Verzeichnis</translation>
    </message>
</context>
<context>
    <name>ReadBounds</name>
    <message>
        <source>Elements are nested more than %1 levels deep.</source>
        <translation>Elemente sind mehr als %1 Ebenen tief verschachtelt.</translation>
    </message>
    <message>
        <source>An element has more than %1 attributes.</source>
        <translation>Ein Element hat mehr als %1 Attribute.</translation>
    </message>
    <message>
        <source>The DTD holds more than %1 declarations.</source>
        <translation>Die DTD enthält mehr als %1 Deklarationen.</translation>
    </message>
    <message>
        <source>Reading the file needs more than %1 MiB of memory.</source>
        <translation>Das Lesen der Datei braucht mehr als %1 MiB Speicher.</translation>
    </message>
    <message>
        <source>The file declares an entity that makes the text grow; a Pocket Query declares none.</source>
        <translation>Die Datei deklariert eine Entität, die den Text anwachsen lässt; eine Pocket Query deklariert keine.</translation>
    </message>
    <message>
        <source>A namespace name is longer than %1 characters.</source>
        <translation>Ein Namensraum-Name ist länger als %1 Zeichen.</translation>
    </message>
    <message>
        <source>More than %1 attributes carry a namespace prefix.</source>
        <translation>Mehr als %1 Attribute tragen ein Namensraum-Präfix.</translation>
    </message>
</context>
<context>
    <name>ReceiverPort</name>
    <message>
        <source>To use the receiver&apos;s port, add yourself to the dialout group (sudo usermod -aG dialout $USER, then log out and in again), or install the utility&apos;s udev rule (sudo cp 60-trekora-receiver.rules /etc/udev/rules.d/ &amp;&amp; sudo udevadm control --reload, then plug the receiver in again).</source>
        <translation>Um die Schnittstelle des Geräts zu benutzen, treten Sie der Gruppe dialout bei (sudo usermod -aG dialout $USER, dann ab- und wieder anmelden) oder installieren Sie die udev-Regel des Programms (sudo cp 60-trekora-receiver.rules /etc/udev/rules.d/ &amp;&amp; sudo udevadm control --reload, dann das Gerät neu anschließen).</translation>
    </message>
    <message>
        <source>Ask the computer&apos;s administrator for access to the receiver&apos;s serial port.</source>
        <translation>Bitten Sie den Administrator des Computers um Zugriff auf die serielle Schnittstelle des Geräts.</translation>
    </message>
</context>
<context>
    <name>ReceiverSession</name>
    <message>
        <source>The Trekora Update Kit detected!</source>
        <translation>Trekora-Update-Kit erkannt!</translation>
    </message>
    <message>
        <source>The Trekora detection failed.</source>
        <translation>Der Trekora wurde nicht erkannt.</translation>
    </message>
    <message>
        <source>The Trekora detected!</source>
        <translation>Trekora erkannt!</translation>
    </message>
    <message>
        <source>Unknown firmware version</source>
        <translation>Unbekannte Firmware-Version</translation>
    </message>
    <message>
        <source>Unknown database version</source>
        <translation>Unbekannte Datenbank-Version</translation>
    </message>
    <message>
        <source>port %1 sends back what it is sent: it is not the receiver</source>
        <translation>Schnittstelle %1 sendet zurück, was sie empfängt: Das ist nicht das Gerät</translation>
    </message>
</context>
<context>
    <name>ReceiverWorker</name>
    <message>
        <source>The receiver was not touched: %1.</source>
        <translation>Das Gerät wurde nicht angetastet: %1.</translation>
    </message>
</context>
<context>
    <name>Selection</name>
    <message>
        <source>No cache is left to load once the choices are applied.</source>
        <translation>Nach der Auswahl bleibt kein Cache zum Laden übrig.</translation>
    </message>
</context>
<context>
    <name>UnclaimedBridge</name>
    <message>
        <source>The receiver&apos;s USB bridge (10C4:EA60) is plugged in, but no serial port belongs to it: the braille display daemon brltty has probably claimed it. Remove brltty (sudo apt remove brltty) or disable its udev rule for this device, then plug the receiver in again.</source>
        <translation>Die USB-Brücke des Geräts (10C4:EA60) ist angeschlossen, aber ihr gehört keine serielle Schnittstelle: Vermutlich hat der Braillezeilen-Dienst brltty sie belegt. Entfernen Sie brltty (sudo apt remove brltty) oder deaktivieren Sie seine udev-Regel für dieses Gerät und schließen Sie das Gerät dann erneut an.</translation>
    </message>
</context>
</TS>
