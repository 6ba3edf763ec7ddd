<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>CacheChooser</name>
    <message>
        <source>Search code or name</source>
        <translation>Chercher un code ou un nom</translation>
    </message>
    <message>
        <source>S&amp;kip disabled and archived</source>
        <translation>&amp;Sauter les caches désactivées et archivées</translation>
    </message>
    <message>
        <source>&amp;Types</source>
        <translation>T&amp;ypes</translation>
    </message>
    <message>
        <source>&amp;Containers</source>
        <translation>Cont&amp;enants</translation>
    </message>
    <message>
        <source>&amp;Difficulty</source>
        <translation>Diffic&amp;ulté</translation>
    </message>
    <message>
        <source>to</source>
        <translation>à</translation>
    </message>
    <message>
        <source>T&amp;errain</source>
        <translation>Terrai&amp;n</translation>
    </message>
    <message>
        <source>Move &amp;Up</source>
        <translation>&amp;Monter</translation>
    </message>
    <message>
        <source>Move Do&amp;wn</source>
        <translation>&amp;Descendre</translation>
    </message>
    <message>
        <source>Set as &amp;Home Point</source>
        <translation>Choisir comme point de &amp;départ</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n caches will be loaded (at most %2).</source>
        <translation>
            <numerusform>%1 cache sur %n sera transférée (%2 au plus).</numerusform>
            <numerusform>%1 caches sur %n seront transférées (%2 au plus).</numerusform>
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
        <translation>active</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>désactivée</translation>
    </message>
    <message>
        <source>archived</source>
        <translation>archivée</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Transférer</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Container</source>
        <translation>Contenant</translation>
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
        <translation>État</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Bearing</source>
        <translation>Direction</translation>
    </message>
</context>
<context>
    <name>ChipPrograms</name>
    <message>
        <source>%1 is missing.</source>
        <translation>%1 est absent.</translation>
    </message>
    <message>
        <source>%1 cannot be read.</source>
        <translation>%1 ne peut pas être lu.</translation>
    </message>
    <message>
        <source>%1 holds %2 bytes; it must hold exactly %3.</source>
        <translation>%1 fait %2&#xa0;octets&#xa0;; il doit en faire exactement %3.</translation>
    </message>
    <message>
        <source>folder %1</source>
        <translation>dossier %1</translation>
    </message>
    <message>
        <source>data folder %1</source>
        <translation>dossier de données %1</translation>
    </message>
    <message>
        <source>built into the program</source>
        <translation>intégré au programme</translation>
    </message>
    <message>
        <source>missing (a stand-in takes its place, which only the virtual receiver accepts)</source>
        <translation>absent (un substitut le remplace, que seul le récepteur virtuel accepte)</translation>
    </message>
</context>
<context>
    <name>Coordinates</name>
    <message>
        <source>Give the position as decimal degrees (47.36872, 8.54093) or as geocachers write it (N 47° 22.123 E 008° 32.456).</source>
        <translation>Indiquez la position en degrés décimaux (47.36872, 8.54093) ou comme l&apos;écrivent les géocacheurs (N 47° 22.123 E 008° 32.456).</translation>
    </message>
    <message>
        <source>The latitude lies beyond 90 degrees north or south.</source>
        <translation>La latitude dépasse 90 degrés nord ou sud.</translation>
    </message>
    <message>
        <source>The longitude lies beyond 180 degrees east or west.</source>
        <translation>La longitude dépasse 180 degrés est ou ouest.</translation>
    </message>
    <message>
        <source>The minutes must be below 60.</source>
        <translation>Les minutes doivent être inférieures à 60.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
</context>
<context>
    <name>EngineProtocol</name>
    <message>
        <source>the burner refused to open the flash area</source>
        <translation>le programme d&apos;écriture a refusé d&apos;ouvrir la zone de la flash</translation>
    </message>
    <message>
        <source>the burner refused the write</source>
        <translation>le programme d&apos;écriture a refusé l&apos;écriture</translation>
    </message>
    <message>
        <source>the burner refused the erase</source>
        <translation>le programme d&apos;écriture a refusé l&apos;effacement</translation>
    </message>
    <message>
        <source>the burner refused to close the flash area</source>
        <translation>le programme d&apos;écriture a refusé de fermer la zone de la flash</translation>
    </message>
    <message>
        <source>the burner refused to describe a sector set</source>
        <translation>le programme d&apos;écriture a refusé de décrire un groupe de secteurs</translation>
    </message>
    <message>
        <source>the burner refused the blank check</source>
        <translation>le programme d&apos;écriture a refusé la vérification de l&apos;effacement</translation>
    </message>
    <message>
        <source>the burner refused to confirm the open flash area</source>
        <translation>le programme d&apos;écriture a refusé de confirmer la zone de la flash ouverte</translation>
    </message>
    <message>
        <source>the burner refused the CRC</source>
        <translation>le programme d&apos;écriture a refusé le calcul du CRC</translation>
    </message>
    <message>
        <source>the flash has no such area</source>
        <translation>la flash n&apos;a pas cette zone</translation>
    </message>
    <message>
        <source>no flash area is open</source>
        <translation>aucune zone de la flash n&apos;est ouverte</translation>
    </message>
    <message>
        <source>the range lies outside the flash area</source>
        <translation>la plage dépasse la zone de la flash</translation>
    </message>
    <message>
        <source>a value of the request was refused</source>
        <translation>une valeur de la requête a été refusée</translation>
    </message>
    <message>
        <source>the flash area&apos;s state does not allow it</source>
        <translation>l&apos;état de la zone de la flash ne le permet pas</translation>
    </message>
    <message>
        <source>the cells are not erased</source>
        <translation>les cellules ne sont pas effacées</translation>
    </message>
    <message>
        <source>the range is not blank</source>
        <translation>la plage n&apos;est pas vierge</translation>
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
        <translation>Nom</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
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
        <translation>Depuis le domicile</translation>
    </message>
</context>
<context>
    <name>HomePointDialog</name>
    <message>
        <source>Home Point</source>
        <translation>Point de départ</translation>
    </message>
    <message>
        <source>Distances and bearings are measured from this point, and the nearest caches are chosen around it. Type it as decimal degrees (47.36872, 8.54093) or as geocachers write it (N 47° 22.123 E 008° 32.456); leave it empty for none.</source>
        <translation>Les distances et les directions sont mesurées depuis ce point, et les caches les plus proches sont choisies autour de lui. Saisissez-le en degrés décimaux (47.36872, 8.54093) ou comme l’écrivent les géocacheurs (N 47° 22.123 E 008° 32.456) ; laissez vide pour aucun.</translation>
    </message>
</context>
<context>
    <name>LimitQuestion</name>
    <message>
        <source>Load the first ones in the order of the files, or the ones nearest to the home point?</source>
        <translation>Transférer les premières dans l&apos;ordre des fichiers, ou les plus proches du point de départ ?</translation>
    </message>
    <message numerus="yes">
        <source>Load the &amp;First %n</source>
        <translation>
            <numerusform>Transférer les &amp;premières %n</numerusform>
            <numerusform>Transférer les &amp;premières %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Load the &amp;Nearest %n</source>
        <translation>
            <numerusform>Transférer les %n plus &amp;proches</numerusform>
            <numerusform>Transférer les %n plus &amp;proches</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LoadDetail</name>
    <message>
        <source>Stopped while preparing the receiver (boot loader, burner, erase)</source>
        <translation>Arrêté pendant la préparation du récepteur (chargeur de démarrage, programme d&apos;écriture, effacement)</translation>
    </message>
    <message>
        <source>Stopped while writing chunk %1 (byte %2)</source>
        <translation>Arrêté pendant l&apos;écriture du bloc %1 (octet %2)</translation>
    </message>
    <message>
        <source>Stopped while writing</source>
        <translation>Arrêté pendant l&apos;écriture</translation>
    </message>
    <message>
        <source>Stopped while checking what was written</source>
        <translation>Arrêté pendant la vérification de ce qui a été écrit</translation>
    </message>
    <message>
        <source>the system said: %1</source>
        <translation>le système a dit&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n requests sent again after line errors</source>
        <translation>
            <numerusform>%n requête renvoyée après des erreurs de ligne</numerusform>
            <numerusform>%n requêtes renvoyées après des erreurs de ligne</numerusform>
        </translation>
    </message>
    <message>
        <source>the receiver did not answer</source>
        <translation>le récepteur n&apos;a pas répondu</translation>
    </message>
    <message>
        <source>the old database is still there</source>
        <translation>l&apos;ancienne base de données est toujours là</translation>
    </message>
    <message>
        <source>the new database is complete</source>
        <translation>la nouvelle base de données est complète</translation>
    </message>
    <message>
        <source>the receiver&apos;s database is incomplete; load again</source>
        <translation>la base de données du récepteur est incomplète&#xa0;; chargez à nouveau</translation>
    </message>
    <message>
        <source>the burner refused the request</source>
        <translation>le programme d&apos;écriture a refusé la requête</translation>
    </message>
    <message>
        <source>%1: status %2</source>
        <translation>%1 : état %2</translation>
    </message>
    <message>
        <source>%1: status %2 (%3)</source>
        <translation>%1 : état %2 (%3)</translation>
    </message>
</context>
<context>
    <name>LoadResult</name>
    <message>
        <source> -&gt; Unspecified error...</source>
        <translation> -&gt; Erreur non précisée…</translation>
    </message>
    <message>
        <source>Flash Programming Done.</source>
        <translation>Programmation de la flash terminée.</translation>
    </message>
    <message>
        <source>Flash programming failed.</source>
        <translation>La programmation de la flash a échoué.</translation>
    </message>
    <message>
        <source>  ... Cannot Open Port</source>
        <translation>  … Impossible d&apos;ouvrir le port</translation>
    </message>
    <message>
        <source>  ... Flash Open Fail</source>
        <translation>  … Échec de l&apos;ouverture de la flash</translation>
    </message>
    <message>
        <source>  ... Device Erase Fail</source>
        <translation>  … Échec de l&apos;effacement dans le récepteur</translation>
    </message>
    <message>
        <source>  ... Device Write Fail</source>
        <translation>  … Échec de l&apos;écriture dans le récepteur</translation>
    </message>
    <message>
        <source>  ... Device Checksum Fail</source>
        <translation>  … Somme de contrôle erronée dans le récepteur</translation>
    </message>
    <message>
        <source>  ... User Cancel</source>
        <translation>  … Annulé par l&apos;utilisateur</translation>
    </message>
    <message>
        <source>  ... Session Already Open</source>
        <translation>  … Session déjà ouverte</translation>
    </message>
    <message>
        <source>  ... Loader Error</source>
        <translation>  … Erreur du chargeur</translation>
    </message>
    <message>
        <source>  ... COM Error</source>
        <translation>  … Erreur COM</translation>
    </message>
    <message>
        <source>  ... Session Open Fail</source>
        <translation>  … Échec de l&apos;ouverture de la session</translation>
    </message>
    <message>
        <source>  ... Burner Error</source>
        <translation>  … Erreur du programmeur de flash</translation>
    </message>
    <message>
        <source>  ... Invalid File Type</source>
        <translation>  … Type de fichier non valide</translation>
    </message>
    <message>
        <source>  ... Invalid File Size</source>
        <translation>  … Taille de fichier non valide</translation>
    </message>
    <message>
        <source>  ... Database larger than the receiver&apos;s flash</source>
        <translation>  … Base de données plus grande que la flash du récepteur</translation>
    </message>
    <message>
        <source>(the receiver was disconnected)</source>
        <translation>(le récepteur a été déconnecté)</translation>
    </message>
    <message>
        <source>  ... The receiver&apos;s flash description is too long to read (%1 bytes, at most %2)</source>
        <translation>  … La description de la mémoire flash du récepteur est trop longue pour être lue (%1 octets, au plus %2)</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>To download a Pocket Query to your Trekora, select the file then hit download...</source>
        <translation>Pour charger une Pocket Query dans votre Trekora, choisissez le fichier puis cliquez sur Transférer…</translation>
    </message>
    <message>
        <source>Click this if you want the Trekora to display the caches in the order that you have them in your file.  If you do not do this, the Trekora will order the caches based on their calculated distance to the Trekora when it is turned on and calculates a position.</source>
        <translation>Cochez ceci si vous voulez que le Trekora affiche les caches dans l&apos;ordre où elles figurent dans votre fichier.  Sinon, le Trekora classe les caches selon leur distance à la position qu&apos;il calcule une fois allumé.</translation>
    </message>
    <message>
        <source>&amp;Select File</source>
        <translation>&amp;Choisir un fichier</translation>
    </message>
    <message>
        <source>&amp;Download</source>
        <translation>&amp;Transférer</translation>
    </message>
    <message>
        <source>R&amp;efresh Handy Info</source>
        <translation>Actualiser les &amp;infos du récepteur</translation>
    </message>
    <message>
        <source>Handy Info</source>
        <translation>Infos du récepteur</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>Micrologiciel&#xa0;:</translation>
    </message>
    <message>
        <source>Unknown Firmware</source>
        <translation>Micrologiciel inconnu</translation>
    </message>
    <message>
        <source>Database:</source>
        <translation>Base de données&#xa0;:</translation>
    </message>
    <message>
        <source>Unknown Database</source>
        <translation>Base de données inconnue</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Receiver</source>
        <translation>&amp;Récepteur</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Select File…</source>
        <translation>&amp;Choisir un fichier…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Refresh Handy Info</source>
        <translation>&amp;Actualiser les infos du récepteur</translation>
    </message>
    <message>
        <source>&amp;About Trekora Utility</source>
        <translation>À &amp;propos de Trekora Utility</translation>
    </message>
    <message>
        <source>%1 files: %2</source>
        <translation>%1 fichiers&#xa0;: %2</translation>
    </message>
    <message>
        <source>Loads a Pocket Query into a Trekora receiver.</source>
        <translation>Charge une Pocket Query dans un récepteur Trekora.</translation>
    </message>
    <message>
        <source>Pocket Queries to select (.gpx or .zip).</source>
        <translation>Pocket Queries à choisir (.gpx ou .zip).</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Chargement…</translation>
    </message>
    <message>
        <source>Open Pocket Query File...</source>
        <translation>Ouvrir un fichier Pocket Query…</translation>
    </message>
    <message>
        <source>Pocket Query Files (*.gpx *.zip)</source>
        <translation>Fichiers Pocket Query (*.gpx *.zip)</translation>
    </message>
    <message>
        <source>Looking for the receiver…</source>
        <translation>Recherche du récepteur…</translation>
    </message>
    <message>
        <source>Database upgrading...   Please wait, this may take a few minutes!</source>
        <translation>Mise à jour de la base de données…   Veuillez patienter, cela peut prendre quelques minutes&#xa0;!</translation>
    </message>
    <message>
        <source>no date, today&apos;s is used</source>
        <translation>sans date, celle d&apos;aujourd&apos;hui est utilisée</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n fichier</numerusform>
            <numerusform>%n fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n caches read</source>
        <translation>
            <numerusform>%n cache lue</numerusform>
            <numerusform>%n caches lues</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n duplicates dropped</source>
        <translation>
            <numerusform>%n doublon écarté</numerusform>
            <numerusform>%n doublons écartés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n will be loaded</source>
        <translation>
            <numerusform>%n sera chargée</numerusform>
            <numerusform>%n seront chargées</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n dropped by the limit</source>
        <translation>
            <numerusform>%n écartée par la limite</numerusform>
            <numerusform>%n écartées par la limite</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n caches found</source>
        <translation>
            <numerusform>%n cache dans le fichier</numerusform>
            <numerusform>%n caches dans le fichier</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (%2): %3</source>
        <extracomment>The Pocket Query&apos;s title, its date, then the counts</extracomment>
        <translation>%1 (%2)&#xa0;: %3</translation>
    </message>
    <message>
        <source>Stopped at %3 (file %1 of %2): nothing was loaded</source>
        <translation>Arrêté à %3 (fichier %1 sur %2)&#xa0;: rien n&apos;a été chargé</translation>
    </message>
    <message>
        <source>The file refused is %3, file %1 of the %2 chosen; nothing was loaded.</source>
        <translation>Le fichier refusé est %3, fichier %1 sur les %2 choisis&#xa0;; rien n&apos;a été chargé.</translation>
    </message>
    <message>
        <source>%1: nothing was loaded</source>
        <translation>%1&#xa0;: rien n&apos;a été chargé</translation>
    </message>
    <message>
        <source>There is a download in progress, please wait...</source>
        <translation>Un transfert est en cours, veuillez patienter…</translation>
    </message>
    <message>
        <source>Then click Refresh Handy Info and Download again.</source>
        <translation>Cliquez ensuite sur «&#xa0;Actualiser les infos du récepteur&#xa0;» puis de nouveau sur «&#xa0;Transférer&#xa0;».</translation>
    </message>
    <message>
        <source>On Linux you need permission to use serial ports: run &quot;sudo usermod -aG dialout $USER&quot;, then log out and in again.</source>
        <translation>Sous Linux, il faut l&apos;autorisation d&apos;utiliser les ports série&#xa0;: lancez «&#xa0;sudo usermod -aG dialout $USER&#xa0;», puis déconnectez-vous et reconnectez-vous.</translation>
    </message>
    <message>
        <source>Check that the cable joins the Trekora to this computer and that the Trekora is switched on.</source>
        <translation>Vérifiez que le câble relie le Trekora à cet ordinateur et que le Trekora est allumé.</translation>
    </message>
    <message>
        <source>Then click Refresh Handy Info.</source>
        <translation>Cliquez ensuite sur «&#xa0;Actualiser les infos du récepteur&#xa0;».</translation>
    </message>
    <message>
        <source>The Trekora was unplugged during the download, so its cache database may be incomplete. Plug it in again.</source>
        <translation>Le Trekora a été débranché pendant le transfert, sa base de caches est donc peut-être incomplète. Rebranchez-le.</translation>
    </message>
    <message>
        <source>Another program holds the Trekora&apos;s port. Close that program.</source>
        <translation>Un autre programme occupe le port du Trekora. Fermez ce programme.</translation>
    </message>
    <message>
        <source>Check that the Trekora is plugged in and switched on.</source>
        <translation>Vérifiez que le Trekora est branché et allumé.</translation>
    </message>
    <message>
        <source>The Trekora did not start its update mode. Switch it off and on again and check the cable.</source>
        <translation>Le Trekora n&apos;a pas démarré son mode de mise à jour. Éteignez-le, rallumez-le et vérifiez le câble.</translation>
    </message>
    <message>
        <source>The Trekora&apos;s cache database may now be incomplete. Switch the Trekora off and on again and check the cable.</source>
        <translation>La base de caches du Trekora est maintenant peut-être incomplète. Éteignez le Trekora, rallumez-le et vérifiez le câble.</translation>
    </message>
    <message>
        <source>The Trekora&apos;s database was left as it was. Load fewer caches: choose fewer Pocket Queries, or smaller ones.</source>
        <translation>La base de données du Trekora n&apos;a pas été modifiée. Chargez moins de caches&#xa0;: choisissez moins de Pocket Queries, ou de plus petites.</translation>
    </message>
    <message>
        <source>Click Select File, or drop a Pocket Query onto this window.</source>
        <translation>Cliquez sur «&#xa0;Choisir un fichier&#xa0;» ou déposez une Pocket Query sur cette fenêtre.</translation>
    </message>
    <message>
        <source>Check that the file is still there and that you may read it, then select it again.</source>
        <translation>Vérifiez que le fichier existe toujours et que vous avez le droit de le lire, puis choisissez-le de nouveau.</translation>
    </message>
    <message>
        <source>Select a Pocket Query as the geocaching site sends it (a GPX 1.0 file, or a zip archive of one). If it is one, download it again: this copy may be damaged.</source>
        <translation>Choisissez une Pocket Query telle que le site de géocaching l&apos;envoie (un fichier GPX 1.0, ou une archive zip qui en contient un). Si c&apos;en est une, téléchargez-la de nouveau&#xa0;: cette copie est peut-être endommagée.</translation>
    </message>
    <message>
        <source>The Pocket Query holds no caches. Select one that does.</source>
        <translation>La Pocket Query ne contient aucune cache. Choisissez-en une qui en contient.</translation>
    </message>
    <message>
        <source>&amp;Chip Programs…</source>
        <translation>Programmes de la &amp;puce GPS…</translation>
    </message>
    <message>
        <source>Save &amp;Diagnostic Trace…</source>
        <translation>Enregistrer la trace de &amp;diagnostic…</translation>
    </message>
    <message>
        <source>boot stub: %1, burner: %2</source>
        <translation>programme de démarrage&#xa0;: %1, programme d&apos;écriture&#xa0;: %2</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Trekora Utility %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Loads a Pocket Query into a Trekora receiver.&lt;/p&gt;&lt;p&gt;Chip programs: %2.&lt;/p&gt;&lt;p&gt;Released under the MIT licence.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Trekora Utility %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Charge une Pocket Query dans un récepteur Trekora.&lt;/p&gt;&lt;p&gt;Programmes de la puce GPS&#xa0;: %2.&lt;/p&gt;&lt;p&gt;Publié sous la licence MIT.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Nothing has been erased yet: the old database is still there.</source>
        <translation>Rien n&apos;a encore été effacé&#xa0;: l&apos;ancienne base est toujours là.</translation>
    </message>
    <message>
        <source>Folder of bootstub.bin and burner.bin</source>
        <translation>Dossier de bootstub.bin et burner.bin</translation>
    </message>
    <message>
        <source>Chip programs for the next download: %1.</source>
        <translation>Programmes de la puce GPS pour le prochain transfert&#xa0;: %1.</translation>
    </message>
    <message>
        <source>Save Diagnostic Trace</source>
        <translation>Enregistrer la trace de diagnostic</translation>
    </message>
    <message>
        <source>Diagnostic traces (*.jsonl)</source>
        <translation>Traces de diagnostic (*.jsonl)</translation>
    </message>
    <message>
        <source>Cannot write the trace %1: %2</source>
        <translation>Impossible d&apos;écrire la trace %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>Diagnostic trace saved to %1</source>
        <translation>Trace de diagnostic enregistrée dans %1</translation>
    </message>
    <message numerus="yes">
        <source>Keep the file&apos;s &amp;order (at most %n caches)</source>
        <translation>
            <numerusform>Garder l&apos;&amp;ordre du fichier (%n cache au plus)</numerusform>
            <numerusform>Garder l&apos;&amp;ordre du fichier (%n caches au plus)</numerusform>
        </translation>
    </message>
    <message>
        <source>Stop loading and close?</source>
        <translation>Arrêter le transfert et fermer&#xa0;?</translation>
    </message>
    <message>
        <source>&amp;Stop and Close</source>
        <translation>Arrêter et &amp;fermer</translation>
    </message>
    <message>
        <source>&amp;Keep Loading</source>
        <translation>&amp;Continuer le transfert</translation>
    </message>
    <message>
        <source>The receiver will be stopped and restarted into its firmware.</source>
        <translation>Le récepteur sera arrêté puis redémarré sur son micrologiciel.</translation>
    </message>
    <message>
        <source>Its old database is already erased, so the database may be left incomplete: load the Pocket Query again.</source>
        <translation>Son ancienne base est déjà effacée, la base risque donc de rester incomplète&#xa0;: chargez de nouveau la Pocket Query.</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>À propos de %1</translation>
    </message>
    <message>
        <source>Reading the Pocket Query…</source>
        <translation>Lecture de la Pocket Query…</translation>
    </message>
    <message>
        <source>Writing the caches into the receiver. Do not unplug it.</source>
        <translation>Écriture des caches dans le récepteur. Ne le débranchez pas.</translation>
    </message>
    <message>
        <source>Another program is using the receiver&apos;s port %1: close it, then click Refresh Handy Info.</source>
        <translation>Un autre programme utilise le port %1 du récepteur&#xa0;: fermez-le, puis cliquez sur «&#xa0;Actualiser les infos du récepteur&#xa0;».</translation>
    </message>
    <message>
        <source>You may not open the receiver&apos;s port %1: the status bar says how to get access.</source>
        <translation>Vous n&apos;avez pas le droit d&apos;ouvrir le port %1 du récepteur&#xa0;: la barre d&apos;état indique comment l&apos;obtenir.</translation>
    </message>
    <message>
        <source>Ready: the receiver answered on %1.</source>
        <translation>Prêt&#xa0;: le récepteur a répondu sur %1.</translation>
    </message>
    <message>
        <source>The receiver on %1 does not answer: switch it on. Download works all the same, through its boot loader.</source>
        <translation>Le récepteur sur %1 ne répond pas&#xa0;: allumez-le. Le transfert fonctionne quand même, par son chargeur de démarrage.</translation>
    </message>
    <message>
        <source>Not connected: plug the receiver in and click Refresh Handy Info.</source>
        <translation>Non connecté&#xa0;: branchez le récepteur et cliquez sur «&#xa0;Actualiser les infos du récepteur&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>&amp;Load %n Caches</source>
        <translation>
            <numerusform>&amp;Charger %n cache</numerusform>
            <numerusform>&amp;Charger %n caches</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>%1 cannot be used for the chip programs.</source>
        <translation>%1 ne peut pas servir pour les programmes de la puce GPS.</translation>
    </message>
    <message>
        <source>Choose the folder that holds both %1 (%2 bytes) and %3 (%4 bytes), as the receiver&apos;s maker supplies them.</source>
        <translation>Choisissez le dossier qui contient %1 (%2&#xa0;octets) et %3 (%4&#xa0;octets), tels que le fabricant du récepteur les fournit.</translation>
    </message>
    <message numerus="yes">
        <source>Load only %1 of the %n caches?</source>
        <translation>
            <numerusform>Ne charger que %1 sur %n cache&#xa0;?</numerusform>
            <numerusform>Ne charger que %1 des %n caches&#xa0;?</numerusform>
        </translation>
    </message>
    <message>
        <source>The receiver takes at most %1 caches when the file&apos;s order is kept, %2 otherwise.</source>
        <translation>Le récepteur accepte au plus %1 caches quand l&apos;ordre du fichier est gardé, %2 sinon.</translation>
    </message>
    <message>
        <source>The Trekora&apos;s database was left as it was. This utility cannot read how this Trekora describes its flash: save a diagnostic trace (Help, Save Diagnostic Trace) and report it.</source>
        <translation>La base de données du Trekora est restée telle quelle. Cet utilitaire ne sait pas lire comment ce Trekora décrit sa mémoire flash&#xa0;: enregistrez une trace de diagnostic (Aide, Enregistrer la trace de diagnostic) et signalez-la.</translation>
    </message>
    <message>
        <source>Save &amp;Field Sheet…</source>
        <translation>Enregistrer la &amp;fiche de terrain…</translation>
    </message>
    <message>
        <source>&amp;Home Point…</source>
        <translation>Point de &amp;départ…</translation>
    </message>
    <message>
        <source>Field sheet saved: %1</source>
        <translation>Fiche de terrain enregistrée : %1</translation>
    </message>
    <message>
        <source>The field sheet %1 could not be saved.</source>
        <translation>La fiche de terrain %1 n&apos;a pas pu être enregistrée.</translation>
    </message>
    <message>
        <source>Save Field Sheet</source>
        <translation>Enregistrer la fiche de terrain</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>Fichiers PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>PocketQueryImport</name>
    <message>
        <source>Cannot read file %1:
%2.</source>
        <translation>Impossible de lire le fichier %1&#xa0;:
%2.</translation>
    </message>
    <message>
        <source>The archive is damaged</source>
        <translation>L&apos;archive est endommagée</translation>
    </message>
    <message>
        <source>The archive holds no Pocket Query *.gpx file</source>
        <translation>L&apos;archive ne contient aucun fichier Pocket Query *.gpx</translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive is encrypted</source>
        <translation>La Pocket Query %1 de l&apos;archive est chiffrée</translation>
    </message>
    <message>
        <source>The archive holds more than %1 files</source>
        <translation>L&apos;archive contient plus de %1 fichiers</translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive is packed more tightly than %2 to 1</source>
        <translation>La Pocket Query %1 de l&apos;archive est compressée à plus de %2 pour 1</translation>
    </message>
    <message>
        <source>Please pick a file first...</source>
        <translation>Veuillez d&apos;abord choisir un fichier…</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>PQ File parse error at line %1, column %2:
%3</source>
        <translation>Erreur d&apos;analyse du fichier PQ à la ligne %1, colonne %2&#xa0;:
%3</translation>
    </message>
    <message>
        <source>The file is not in pocket query *.gpx format.</source>
        <translation>Le fichier n&apos;est pas au format Pocket Query *.gpx.</translation>
    </message>
    <message>
        <source>The file is not an GPX version 1.0 file.</source>
        <translation>Le fichier n&apos;est pas un fichier GPX version 1.0.</translation>
    </message>
    <message>
        <source>As a warning, the number of caches in the file is greater than what will be loaded onto the device.</source>
        <translation>Attention&#xa0;: le fichier contient plus de caches que le récepteur n&apos;en recevra.</translation>
    </message>
    <message>
        <source>The compression routine was unable to compress the pocket Query data prior to programming.</source>
        <translation>La routine de compression n&apos;a pas pu compresser les données de la Pocket Query avant la programmation.</translation>
    </message>
    <message>
        <source>method %1</source>
        <translation>méthode %1</translation>
    </message>
    <message>
        <source>The archive holds two Pocket Queries named %1</source>
        <translation>L&apos;archive contient deux Pocket Queries nommées %1</translation>
    </message>
    <message>
        <source>The archive uses a compression method that cannot be read (%1)</source>
        <translation>L&apos;archive utilise une méthode de compression illisible (%1)</translation>
    </message>
    <message>
        <source>The Pocket Query %1 in the archive would unpack to more than %2 MiB</source>
        <translation>La Pocket Query %1 de l&apos;archive dépasserait %2 Mio une fois décompressée</translation>
    </message>
    <message>
        <source>The Pocket Queries in the archive would unpack to more than %1 MiB together</source>
        <translation>Les Pocket Queries de l&apos;archive dépasseraient ensemble %1 Mio une fois décompressées</translation>
    </message>
    <message>
        <source>The archive holds %1 Pocket Queries, each read: %2.</source>
        <translation>L&apos;archive contient %1 Pocket Queries, toutes lues&#xa0;: %2.</translation>
    </message>
</context>
<context>
    <name>PocketQueryReader</name>
    <message>
        <source>The declared encoding cannot be read safely.</source>
        <translation>L&apos;encodage déclaré ne peut pas être lu sans risque.</translation>
    </message>
</context>
<context>
    <name>QIODevice</name>
    <message>
        <source>file to open is a directory</source>
        <translation>le fichier à ouvrir est un répertoire</translation>
    </message>
</context>
<context>
    <name>ReadBounds</name>
    <message>
        <source>Elements are nested more than %1 levels deep.</source>
        <translation>Les éléments sont imbriqués sur plus de %1 niveaux.</translation>
    </message>
    <message>
        <source>An element has more than %1 attributes.</source>
        <translation>Un élément a plus de %1 attributs.</translation>
    </message>
    <message>
        <source>The DTD holds more than %1 declarations.</source>
        <translation>La DTD contient plus de %1 déclarations.</translation>
    </message>
    <message>
        <source>Reading the file needs more than %1 MiB of memory.</source>
        <translation>La lecture du fichier demande plus de %1 Mio de mémoire.</translation>
    </message>
    <message>
        <source>The file declares an entity that makes the text grow; a Pocket Query declares none.</source>
        <translation>Le fichier déclare une entité qui fait grossir le texte&#xa0;; une Pocket Query n&apos;en déclare aucune.</translation>
    </message>
    <message>
        <source>A namespace name is longer than %1 characters.</source>
        <translation>Un nom d&apos;espace de noms dépasse %1 caractères.</translation>
    </message>
    <message>
        <source>More than %1 attributes carry a namespace prefix.</source>
        <translation>Plus de %1 attributs portent un préfixe d&apos;espace de noms.</translation>
    </message>
</context>
<context>
    <name>ReceiverPort</name>
    <message>
        <source>To use the receiver&apos;s port, add yourself to the dialout group (sudo usermod -aG dialout $USER, then log out and in again), or install the utility&apos;s udev rule (sudo cp 60-trekora-receiver.rules /etc/udev/rules.d/ &amp;&amp; sudo udevadm control --reload, then plug the receiver in again).</source>
        <translation>Pour utiliser le port du récepteur, ajoutez-vous au groupe dialout (sudo usermod -aG dialout $USER, puis déconnectez-vous et reconnectez-vous), ou installez la règle udev du programme (sudo cp 60-trekora-receiver.rules /etc/udev/rules.d/ &amp;&amp; sudo udevadm control --reload, puis rebranchez le récepteur).</translation>
    </message>
    <message>
        <source>Ask the computer&apos;s administrator for access to the receiver&apos;s serial port.</source>
        <translation>Demandez à l&apos;administrateur de l&apos;ordinateur l&apos;accès au port série du récepteur.</translation>
    </message>
</context>
<context>
    <name>ReceiverSession</name>
    <message>
        <source>The Trekora Update Kit detected!</source>
        <translation>Kit de mise à jour Trekora détecté&#xa0;!</translation>
    </message>
    <message>
        <source>The Trekora detection failed.</source>
        <translation>La détection du Trekora a échoué.</translation>
    </message>
    <message>
        <source>The Trekora detected!</source>
        <translation>Trekora détecté&#xa0;!</translation>
    </message>
    <message>
        <source>Unknown firmware version</source>
        <translation>Version du micrologiciel inconnue</translation>
    </message>
    <message>
        <source>Unknown database version</source>
        <translation>Version de la base de données inconnue</translation>
    </message>
    <message>
        <source>port %1 sends back what it is sent: it is not the receiver</source>
        <translation>le port %1 renvoie ce qu&apos;on lui envoie&#xa0;: ce n&apos;est pas le récepteur</translation>
    </message>
</context>
<context>
    <name>ReceiverWorker</name>
    <message>
        <source>The receiver was not touched: %1.</source>
        <translation>Le récepteur n&apos;a pas été modifié&#xa0;: %1.</translation>
    </message>
</context>
<context>
    <name>Selection</name>
    <message>
        <source>No cache is left to load once the choices are applied.</source>
        <translation>Aucune cache ne reste à charger une fois les choix appliqués.</translation>
    </message>
</context>
<context>
    <name>UnclaimedBridge</name>
    <message>
        <source>The receiver&apos;s USB bridge (10C4:EA60) is plugged in, but no serial port belongs to it: the braille display daemon brltty has probably claimed it. Remove brltty (sudo apt remove brltty) or disable its udev rule for this device, then plug the receiver in again.</source>
        <translation>Le pont USB du récepteur (10C4:EA60) est branché, mais aucun port série ne lui appartient&#xa0;: le démon d&apos;affichage braille brltty l&apos;a probablement accaparé. Désinstallez brltty (sudo apt remove brltty) ou désactivez sa règle udev pour ce périphérique, puis rebranchez le récepteur.</translation>
    </message>
</context>
</TS>
