<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>LoadResult</name>
    <message>
        <source> -&gt; Unspecified error...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash Programming Done.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flash programming failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Cannot Open Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Flash Open Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Device Erase Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Device Write Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Device Checksum Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... User Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Session Already Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Loader Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... COM Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Session Open Fail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Burner Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Invalid File Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Invalid File Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  ... Database larger than the receiver&apos;s flash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(the receiver was disconnected)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Trekora Utility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To download a Pocket Query to your Trekora, select the file then hit download...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click this if you want the Trekora to display the caches in the order that you have them in your file.  If you do not do this, the Trekora will order the caches based on their calculated distance to the Trekora when it is turned on and calculates a position.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display by &amp;order in file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Select File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R&amp;efresh Handy Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handy Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Receiver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Select File…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Refresh Handy Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Trekora Utility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loads a Pocket Query into a Trekora receiver.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pocket Queries to select (.gpx or .zip).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A download is being written to the Trekora. Stop it and close?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Pocket Query File...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pocket Query Files (*.gpx *.zip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Trekora Utility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for the receiver…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Database upgrading...   Please wait, this may take a few minutes!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no date, today&apos;s is used</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n caches read</source>
        <translation>
            <numerusform>%n cache read</numerusform>
            <numerusform>%n caches read</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n duplicates dropped</source>
        <translation>
            <numerusform>%n duplicate dropped</numerusform>
            <numerusform>%n duplicates dropped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n will be loaded</source>
        <translation>
            <numerusform>%n will be loaded</numerusform>
            <numerusform>%n will be loaded</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n dropped by the limit</source>
        <translation>
            <numerusform>%n dropped by the limit</numerusform>
            <numerusform>%n dropped by the limit</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n caches found</source>
        <translation>
            <numerusform>%n cache found</numerusform>
            <numerusform>%n caches found</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <extracomment>The Pocket Query&apos;s title, its date, then the counts</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped at %3 (file %1 of %2): nothing was loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file refused is %3, file %1 of the %2 chosen; nothing was loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: nothing was loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a download in progress, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Then click Refresh Handy Info and Download again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On Linux you need permission to use serial ports: run &quot;sudo usermod -aG dialout $USER&quot;, then log out and in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check that the cable joins the Trekora to this computer and that the Trekora is switched on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Then click Refresh Handy Info.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Trekora was unplugged during the download, so its cache database may be incomplete. Plug it in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program holds the Trekora&apos;s port. Close that program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check that the Trekora is plugged in and switched on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Trekora did not start its update mode. Switch it off and on again and check the cable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Trekora&apos;s cache database may now be incomplete. Switch the Trekora off and on again and check the cable.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Trekora&apos;s database was left as it was. Load fewer caches: choose fewer Pocket Queries, or smaller ones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click Select File, or drop a Pocket Query onto this window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check that the file is still there and that you may read it, then select it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a Pocket Query as the geocaching site sends it (a GPX 1.0 file, or a zip archive of one). If it is one, download it again: this copy may be damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pocket Query holds no caches. Select one that does.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Only %1 of %n caches will be loaded (the limit is %2 with Display by order in file, %3 otherwise). Load them?</source>
        <translation>
            <numerusform>Only %1 of %n cache will be loaded (the limit is %2 with Display by order in file, %3 otherwise). Load them?</numerusform>
            <numerusform>Only %1 of %n caches will be loaded (the limit is %2 with Display by order in file, %3 otherwise). Load them?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>With this option at most %n caches are loaded.</source>
        <translation>
            <numerusform>With this option at most %n cache is loaded.</numerusform>
            <numerusform>With this option at most %n caches are loaded.</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Chip Programs…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;Diagnostic Trace…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>boot stub: %1, burner: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Trekora Utility %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Loads a Pocket Query into a Trekora receiver.&lt;/p&gt;&lt;p&gt;Chip programs: %2.&lt;/p&gt;&lt;p&gt;Released under the MIT licence.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing has been erased yet: the old database is still there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The receiver&apos;s database will be left incomplete: load it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder of bootstub.bin and burner.bin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chip programs for the next download: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Diagnostic Trace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic traces (*.jsonl)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write the trace %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diagnostic trace saved to %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PocketQueryImport</name>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive holds no Pocket Query *.gpx file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive is encrypted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive would unpack to more than 256 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive holds more than %1 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive is packed more tightly than %2 to 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please pick a file first...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive holds %1 Pocket Queries; the largest, %2, is read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PQ File parse error at line %1, column %2:
%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not in pocket query *.gpx format.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not an GPX version 1.0 file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>As a warning, the number of caches in the file is greater than what will be loaded onto the device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The compression routine was unable to compress the pocket Query data prior to programming.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PocketQueryReader</name>
    <message>
        <source>The declared encoding cannot be read safely.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadBounds</name>
    <message>
        <source>Elements are nested more than %1 levels deep.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An element has more than %1 attributes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The DTD holds more than %1 declarations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the file needs more than %1 MiB of memory.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReceiverSession</name>
    <message>
        <source>The Trekora Update Kit detected!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Trekora detection failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Trekora detected!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown firmware version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown database version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnclaimedBridge</name>
    <message>
        <source>The receiver&apos;s USB bridge (10C4:EA60) is plugged in, but no serial port belongs to it: the braille display daemon brltty has probably claimed it. Remove brltty (sudo apt remove brltty) or disable its udev rule for this device, then plug the receiver in again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
