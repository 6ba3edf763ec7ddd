<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>LoadResult</name>
    <message>
        <source> -&gt; Unspecified error...</source>
        <translation> -&gt; Nicht näher bezeichneter Fehler...</translation>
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
        <translation>  ... Schnittstelle kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>  ... Flash Open Fail</source>
        <translation>  ... Flash-Speicher kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>  ... Device Erase Fail</source>
        <translation>  ... Löschen im Gerät fehlgeschlagen</translation>
    </message>
    <message>
        <source>  ... Device Write Fail</source>
        <translation>  ... Schreiben im Gerät fehlgeschlagen</translation>
    </message>
    <message>
        <source>  ... Device Checksum Fail</source>
        <translation>  ... Prüfsummenfehler im Gerät</translation>
    </message>
    <message>
        <source>  ... User Cancel</source>
        <translation>  ... Vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>  ... Session Already Open</source>
        <translation>  ... Sitzung bereits geöffnet</translation>
    </message>
    <message>
        <source>  ... Loader Error</source>
        <translation>  ... Fehler des Laders</translation>
    </message>
    <message>
        <source>  ... COM Error</source>
        <translation>  ... COM-Fehler</translation>
    </message>
    <message>
        <source>  ... Session Open Fail</source>
        <translation>  ... Sitzung kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>  ... Burner Error</source>
        <translation>  ... Fehler des Brennprogramms</translation>
    </message>
    <message>
        <source>  ... Invalid File Type</source>
        <translation>  ... Ungültiger Dateityp</translation>
    </message>
    <message>
        <source>  ... Invalid File Size</source>
        <translation>  ... Ungültige Dateigröße</translation>
    </message>
    <message>
        <source>  ... Database larger than the receiver&apos;s flash</source>
        <translation>  ... Datenbank größer als der Flash-Speicher des Geräts</translation>
    </message>
    <message>
        <source>(the receiver was disconnected)</source>
        <translation>(die Verbindung zum Gerät wurde getrennt)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Trekora Utility</source>
        <translation>Trekora-Dienstprogramm</translation>
    </message>
    <message>
        <source>To download a Pocket Query to your Trekora, select the file then hit download...</source>
        <translation>Um eine Pocket Query auf Ihren Trekora zu laden, wählen Sie die Datei und klicken Sie dann auf Übertragen...</translation>
    </message>
    <message>
        <source>Click this if you want the Trekora to display the caches in the order that you have them in your file.  If you do not do this, the Trekora will order the caches based on their calculated distance to the Trekora when it is turned on and calculates a position.</source>
        <translation>Wählen Sie dies, wenn der Trekora die Caches in der Reihenfolge anzeigen soll, in der sie in Ihrer Datei stehen.  Andernfalls sortiert der Trekora die Caches nach ihrer Entfernung zu der Position, die er nach dem Einschalten berechnet.</translation>
    </message>
    <message>
        <source>Display by &amp;order in file</source>
        <translation>In Datei-&amp;Reihenfolge anzeigen</translation>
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
        <translation>&amp;Über Trekora-Dienstprogramm</translation>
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
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>A download is being written to the Trekora. Stop it and close?</source>
        <translation>Gerade wird eine Übertragung auf den Trekora geschrieben. Abbrechen und schließen?</translation>
    </message>
    <message>
        <source>Open Pocket Query File...</source>
        <translation>Pocket-Query-Datei öffnen...</translation>
    </message>
    <message>
        <source>Pocket Query Files (*.gpx *.zip)</source>
        <translation>Pocket-Query-Dateien (*.gpx *.zip)</translation>
    </message>
    <message>
        <source>About Trekora Utility</source>
        <translation>Über Trekora-Dienstprogramm</translation>
    </message>
    <message>
        <source>Looking for the receiver…</source>
        <translation>Das Gerät wird gesucht…</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Database upgrading...   Please wait, this may take a few minutes!</source>
        <translation>Datenbank wird aktualisiert...   Bitte warten, das kann einige Minuten dauern!</translation>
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
            <numerusform>%n Cache gefunden</numerusform>
            <numerusform>%n Caches gefunden</numerusform>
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
        <translation>Eine Übertragung läuft gerade, bitte warten...</translation>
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
    <message numerus="yes">
        <source>Only %1 of %n caches will be loaded (the limit is %2 with Display by order in file, %3 otherwise). Load them?</source>
        <translation>
            <numerusform>Nur %1 von %n Cache wird geladen (die Obergrenze ist %2 mit „In Datei-Reihenfolge anzeigen“, sonst %3). Jetzt laden?</numerusform>
            <numerusform>Nur %1 von %n Caches werden geladen (die Obergrenze ist %2 mit „In Datei-Reihenfolge anzeigen“, sonst %3). Jetzt laden?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>With this option at most %n caches are loaded.</source>
        <translation>
            <numerusform>Mit dieser Option wird höchstens %n Cache geladen.</numerusform>
            <numerusform>Mit dieser Option werden höchstens %n Caches geladen.</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Chip Programs…</source>
        <translation>&amp;Chip-Programme…</translation>
    </message>
    <message>
        <source>Save &amp;Diagnostic Trace…</source>
        <translation>&amp;Diagnoseprotokoll speichern…</translation>
    </message>
    <message>
        <source>boot stub: %1, burner: %2</source>
        <translation>Boot-Stub: %1, Brennprogramm: %2</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Trekora Utility %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Loads a Pocket Query into a Trekora receiver.&lt;/p&gt;&lt;p&gt;Chip programs: %2.&lt;/p&gt;&lt;p&gt;Released under the MIT licence.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Trekora-Dienstprogramm %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Lädt eine Pocket Query auf einen Trekora.&lt;/p&gt;&lt;p&gt;Chip-Programme: %2.&lt;/p&gt;&lt;p&gt;Veröffentlicht unter der MIT-Lizenz.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Nothing has been erased yet: the old database is still there.</source>
        <translation>Noch wurde nichts gelöscht: Die alte Datenbank ist noch vorhanden.</translation>
    </message>
    <message>
        <source>The receiver&apos;s database will be left incomplete: load it again.</source>
        <translation>Die Datenbank des Geräts bleibt unvollständig: Laden Sie sie erneut.</translation>
    </message>
    <message>
        <source>Folder of bootstub.bin and burner.bin</source>
        <translation>Ordner mit bootstub.bin und burner.bin</translation>
    </message>
    <message>
        <source>Chip programs for the next download: %1.</source>
        <translation>Chip-Programme für die nächste Übertragung: %1.</translation>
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
        <source>The Pocket Query %1 in the archive would unpack to more than 256 MiB</source>
        <translation>Die Pocket Query %1 im Archiv wäre entpackt größer als 256 MiB</translation>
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
        <translation>Bitte wählen Sie zuerst eine Datei...</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>The archive holds %1 Pocket Queries; the largest, %2, is read.</source>
        <translation>Das Archiv enthält %1 Pocket Queries; die größte, %2, wird gelesen.</translation>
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
</context>
<context>
    <name>PocketQueryReader</name>
    <message>
        <source>The declared encoding cannot be read safely.</source>
        <translation>Die angegebene Zeichenkodierung kann nicht sicher gelesen werden.</translation>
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
</context>
<context>
    <name>UnclaimedBridge</name>
    <message>
        <source>The receiver&apos;s USB bridge (10C4:EA60) is plugged in, but no serial port belongs to it: the braille display daemon brltty has probably claimed it. Remove brltty (sudo apt remove brltty) or disable its udev rule for this device, then plug the receiver in again.</source>
        <translation>Die USB-Brücke des Geräts (10C4:EA60) ist angeschlossen, aber ihr gehört keine serielle Schnittstelle: Vermutlich hat der Braillezeilen-Dienst brltty sie belegt. Entfernen Sie brltty (sudo apt remove brltty) oder deaktivieren Sie seine udev-Regel für dieses Gerät und schließen Sie das Gerät dann erneut an.</translation>
    </message>
</context>
</TS>
