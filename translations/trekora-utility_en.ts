<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CacheChooser</name>
    <message>
        <source>Search code or name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S&amp;kip disabled and archived</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Types</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Containers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Difficulty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T&amp;errain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set as &amp;Home Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n caches will be loaded (at most %2).</source>
        <translation>
            <numerusform>%1 of %n cache will be loaded (at most %2).</numerusform>
            <numerusform>%1 of %n caches will be loaded (at most %2).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CacheMap</name>
    <message>
        <source>%1 %2 (%3)</source>
        <extracomment>A cache&apos;s code, name and type, under the mouse on the map</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CacheTableModel</name>
    <message>
        <source>available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>disabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>archived</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Container</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D</source>
        <extracomment>Short for difficulty, a column of a few characters</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T</source>
        <extracomment>Short for terrain, a column of a few characters</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bearing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChipPrograms</name>
    <message>
        <source>%1 is missing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 holds %2 bytes; it must hold exactly %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>data folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>built into the program</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing (a stand-in takes its place, which only the virtual receiver accepts)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Coordinates</name>
    <message>
        <source>Give the position as decimal degrees (47.36872, 8.54093) or as geocachers write it (N 47° 22.123 E 008° 32.456).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The latitude lies beyond 90 degrees north or south.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The longitude lies beyond 180 degrees east or west.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The minutes must be below 60.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EngineProtocol</name>
    <message>
        <source>the burner refused to open the flash area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the burner refused the write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the burner refused the erase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the burner refused to close the flash area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the burner refused to describe a sector set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the burner refused the blank check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the burner refused to confirm the open flash area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the burner refused the CRC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the flash has no such area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no flash area is open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the range lies outside the flash area</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a value of the request was refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the flash area&apos;s state does not allow it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the cells are not erased</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the range is not blank</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FieldSheet</name>
    <message>
        <source>#</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D/T</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Position</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From home</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HomePointDialog</name>
    <message>
        <source>Home Point</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distances and bearings are measured from this point, and the nearest caches are chosen around it. Type it as decimal degrees (47.36872, 8.54093) or as geocachers write it (N 47° 22.123 E 008° 32.456); leave it empty for none.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LimitQuestion</name>
    <message>
        <source>Load the first ones in the order of the files, or the ones nearest to the home point?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Load the &amp;First %n</source>
        <translation>
            <numerusform>Load the &amp;First %n</numerusform>
            <numerusform>Load the &amp;First %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Load the &amp;Nearest %n</source>
        <translation>
            <numerusform>Load the &amp;Nearest %n</numerusform>
            <numerusform>Load the &amp;Nearest %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LoadDetail</name>
    <message>
        <source>Stopped while preparing the receiver (boot loader, burner, erase)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped while writing chunk %1 (byte %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped while writing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped while checking what was written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the system said: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n requests sent again after line errors</source>
        <translation>
            <numerusform>%n request sent again after line errors</numerusform>
            <numerusform>%n requests sent again after line errors</numerusform>
        </translation>
    </message>
    <message>
        <source>the receiver did not answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the old database is still there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the new database is complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the receiver&apos;s database is incomplete; load again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the burner refused the request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: status %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: status %2 (%3)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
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
    <message>
        <source>  ... The receiver&apos;s flash description is too long to read (%1 bytes, at most %2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>To download a Pocket Query to your Trekora, select the file then hit download...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click this if you want the Trekora to display the caches in the order that you have them in your file.  If you do not do this, the Trekora will order the caches based on their calculated distance to the Trekora when it is turned on and calculates a position.</source>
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
        <source>Open Pocket Query File...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pocket Query Files (*.gpx *.zip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for the receiver…</source>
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
    <message numerus="yes">
        <source>Keep the file&apos;s &amp;order (at most %n caches)</source>
        <translation>
            <numerusform>Keep the file&apos;s &amp;order (at most %n cache)</numerusform>
            <numerusform>Keep the file&apos;s &amp;order (at most %n caches)</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop loading and close?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Stop and Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The receiver will be stopped and restarted into its firmware.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its old database is already erased, so the database may be left incomplete: load the Pocket Query again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the Pocket Query…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the caches into the receiver. Do not unplug it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program is using the receiver&apos;s port %1: close it, then click Refresh Handy Info.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You may not open the receiver&apos;s port %1: the status bar says how to get access.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready: the receiver answered on %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The receiver on %1 does not answer: switch it on. Download works all the same, through its boot loader.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not connected: plug the receiver in and click Refresh Handy Info.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>&amp;Load %n Caches</source>
        <translation>
            <numerusform>&amp;Load %n Cache</numerusform>
            <numerusform>&amp;Load %n Caches</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be used for the chip programs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the folder that holds both %1 (%2 bytes) and %3 (%4 bytes), as the receiver&apos;s maker supplies them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Load only %1 of the %n caches?</source>
        <translation>
            <numerusform>Load only %1 of the %n cache?</numerusform>
            <numerusform>Load only %1 of the %n caches?</numerusform>
        </translation>
    </message>
    <message>
        <source>The receiver takes at most %1 caches when the file&apos;s order is kept, %2 otherwise.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Trekora&apos;s database was left as it was. This utility cannot read how this Trekora describes its flash: save a diagnostic trace (Help, Save Diagnostic Trace) and report it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;Field Sheet…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Home Point…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Field sheet saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The field sheet %1 could not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Field Sheet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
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
    <message>
        <source>method %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive holds two Pocket Queries named %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive uses a compression method that cannot be read (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive would unpack to more than %2 MiB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Pocket Queries in the archive would unpack to more than %1 MiB together</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The archive holds %1 Pocket Queries, each read: %2.</source>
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
    <name>QIODevice</name>
    <message>
        <source>file to open is a directory</source>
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
    <message>
        <source>The file declares an entity that makes the text grow; a Pocket Query declares none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A namespace name is longer than %1 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More than %1 attributes carry a namespace prefix.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReceiverPort</name>
    <message>
        <source>To use the receiver&apos;s port, add yourself to the dialout group (sudo usermod -aG dialout $USER, then log out and in again), or install the utility&apos;s udev rule (sudo cp 60-trekora-receiver.rules /etc/udev/rules.d/ &amp;&amp; sudo udevadm control --reload, then plug the receiver in again).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ask the computer&apos;s administrator for access to the receiver&apos;s serial port.</source>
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
    <message>
        <source>port %1 sends back what it is sent: it is not the receiver</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReceiverWorker</name>
    <message>
        <source>The receiver was not touched: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Selection</name>
    <message>
        <source>No cache is left to load once the choices are applied.</source>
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
