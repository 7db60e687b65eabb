<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Batch</name>
    <message>
        <source>Invalid filename:</source>
        <translation>Nom de fichier non valide :</translation>
    </message>
    <message>
        <source>File with the same name already exists:</source>
        <translation>Un fichier du même nom existe déjà :</translation>
    </message>
    <message>
        <source>Filename too long, %1 chars (max. %2):</source>
        <translation>Nom de fichier trop long, %1 caractères (max. %2) :</translation>
    </message>
    <message>
        <source>Filename too long, %1 bytes (max. %2):</source>
        <translation>Nom de fichier trop long, %1 octets (max. %2) :</translation>
    </message>
    <message numerus="yes">
        <source>No errors. %n filenames changed.</source>
        <translation>
            <numerusform>Aucune erreur. %n nom de fichier modifié.</numerusform>
            <numerusform>Aucune erreur. %n noms de fichiers modifiés.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file has its old name again.</source>
        <translation>1 fichier a retrouvé son ancien nom.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have their old names again.</source>
        <translation>
            <numerusform>%n fichier a retrouvé son ancien nom.</numerusform>
            <numerusform>%n fichiers ont retrouvé leur ancien nom.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file was found under neither name; the batch is kept, so that an undo can try again.</source>
        <translation>1 fichier n&apos;a été trouvé sous aucun de ses deux noms ; le lot est conservé, pour qu&apos;une annulation puisse réessayer.</translation>
    </message>
    <message numerus="yes">
        <source>%n files were found under neither name; the batch is kept, so that an undo can try again.</source>
        <translation>
            <numerusform>%n fichier n&apos;a été trouvé sous aucun de ses deux noms ; le lot est conservé, pour qu&apos;une annulation puisse réessayer.</numerusform>
            <numerusform>%n fichiers n&apos;ont été trouvés sous aucun de leurs deux noms ; le lot est conservé, pour qu&apos;une annulation puisse réessayer.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cancelled: %1 of %n files renamed.</source>
        <translation>
            <numerusform>Annulé : %1 fichier sur %n renommé.</numerusform>
            <numerusform>Annulé : %1 fichiers sur %n renommés.</numerusform>
        </translation>
    </message>
    <message>
        <source>The number at the start can be read in more than one way, the name is left as it is:</source>
        <translation>Le numéro au début peut se lire de plusieurs façons, le nom reste tel quel :</translation>
    </message>
    <message>
        <source>The shot &quot;%1&quot; keeps its names, as &quot;%2&quot; could not be renamed:</source>
        <translation>La prise de vue « %1 » garde ses noms, car « %2 » n&apos;a pas pu être renommé :</translation>
    </message>
    <message>
        <source>Changed since the folder was read, left as it is:</source>
        <translation>Modifié depuis la lecture du dossier, laissé tel quel :</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>it cannot be read</source>
        <translation>il ne peut pas être lu</translation>
    </message>
    <message>
        <source>its beginning is damaged</source>
        <translation>son début est endommagé</translation>
    </message>
    <message>
        <source>it is cut short in its list of files</source>
        <translation>il s&apos;interrompt dans sa liste de fichiers</translation>
    </message>
    <message>
        <source>it is cut short before the end of its list of files</source>
        <translation>il s&apos;interrompt avant la fin de sa liste de fichiers</translation>
    </message>
    <message>
        <source>its list of files does not match its checksum</source>
        <translation>sa liste de fichiers ne correspond pas à sa somme de contrôle</translation>
    </message>
    <message>
        <source>Changed since the batch, left as it is:</source>
        <translation>Modifié depuis le lot, laissé tel quel :</translation>
    </message>
    <message>
        <source>Not found under its new name, left as it is:</source>
        <translation>Introuvable sous son nouveau nom, laissé tel quel :</translation>
    </message>
    <message>
        <source>it is too big to be read</source>
        <translation>il est trop gros pour être lu</translation>
    </message>
    <message>
        <source>Nothing was renamed: the batch&apos;s journal could not be written, so the batch could not have been taken back (%1)</source>
        <translation>Rien n&apos;a été renommé : le journal du lot n&apos;a pas pu être écrit, et le lot n&apos;aurait donc pas pu être annulé (%1)</translation>
    </message>
    <message>
        <source>An empty file the batch may have made is left as it is: &quot;%1&quot;</source>
        <translation>Un fichier vide que le lot a peut-être créé est laissé tel quel : « %1 »</translation>
    </message>
    <message>
        <source>The folder %1 is gone or is another folder now: nothing was taken back.</source>
        <translation>Le dossier %1 n&apos;existe plus ou est maintenant un autre dossier : rien n&apos;a été annulé.</translation>
    </message>
    <message>
        <source>A batch on this folder is running in another program: it can be undone once it has ended.</source>
        <translation>Un lot sur ce dossier est en cours dans un autre programme : il pourra être annulé une fois terminé.</translation>
    </message>
    <message>
        <source>There is no batch to undo in this folder.</source>
        <translation>Il n&apos;y a aucun lot à annuler dans ce dossier.</translation>
    </message>
    <message>
        <source>The batch&apos;s journal could not be written to its end: until it is undone, the batch counts as interrupted.</source>
        <translation>Le journal du lot n&apos;a pas pu être écrit jusqu&apos;au bout : tant qu&apos;il n&apos;est pas annulé, le lot compte comme interrompu.</translation>
    </message>
    <message>
        <source>Nothing was renamed: another batch or undo is running on this folder. Try again when it has ended.</source>
        <translation>Rien n&apos;a été renommé : un autre lot ou une annulation est en cours dans ce dossier. Réessayez quand il sera terminé.</translation>
    </message>
    <message>
        <source>The journal of a batch on this folder is damaged (%1): only the files it still lists in full were looked for.</source>
        <translation>Le journal d&apos;un lot de ce dossier est endommagé (%1) : seuls les fichiers qu&apos;il liste encore en entier ont été recherchés.</translation>
    </message>
    <message>
        <source>Nothing was renamed: files of the folder were replaced or changed after it was read. Read it again and try once more.</source>
        <translation>Rien n&apos;a été renommé : des fichiers du dossier ont été remplacés ou modifiés après sa lecture. Relisez-le et réessayez.</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>This directory cannot be read.</source>
        <translation>Ce dossier ne peut pas être lu.</translation>
    </message>
    <message>
        <source>No file with type %1 in this directory.</source>
        <translation>Aucun fichier de type %1 dans ce dossier.</translation>
    </message>
    <message numerus="yes">
        <source>%n files( with type %1)</source>
        <translation>
            <numerusform>%n fichier (de type %1)</numerusform>
            <numerusform>%n fichiers (de type %1)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n cannot be renamed</source>
        <translation>
            <numerusform>, %n ne peut pas être renommé</numerusform>
            <numerusform>, %n ne peuvent pas être renommés</numerusform>
        </translation>
    </message>
    <message>
        <source>1 shot, %1</source>
        <translation>1 prise de vue, %1</translation>
    </message>
    <message numerus="yes">
        <source>%n shots, %1</source>
        <translation>
            <numerusform>%n prise de vue, %1</numerusform>
            <numerusform>%n prises de vue, %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillomate::SettingsStore</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>Impossible de lire les données de « %1 »</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Type de données non valide pour « %1 »</translation>
    </message>
    <message>
        <source>Failed to create key %1</source>
        <translation>Impossible de créer la clé %1</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>Impossible d&apos;écrire les données de « %1 »</translation>
    </message>
    <message>
        <source>The options were not saved: %1 could not be written in time</source>
        <translation>Les options n&apos;ont pas été enregistrées : %1 n&apos;a pas pu être écrit à temps</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::ErrorListWindow</name>
    <message>
        <source>Leading numbers could not be added to the following files:</source>
        <translation>Les numéros en tête n&apos;ont pas pu être ajoutés aux fichiers suivants :</translation>
    </message>
    <message>
        <source>Error list</source>
        <translation>Liste des erreurs</translation>
    </message>
    <message>
        <source>No Error.
</source>
        <translation>Aucune erreur.
</translation>
    </message>
    <message>
        <source>Additional Tasks...</source>
        <translation>Autres tâches...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Allow Edit</source>
        <translation>Autoriser la modification</translation>
    </message>
    <message>
        <source>Save To File...</source>
        <translation>Enregistrer dans un fichier...</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Impossible de créer le fichier %1</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Erreur d&apos;écriture</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::FolderTreeModel</name>
    <message>
        <source>Desktop</source>
        <translation>Bureau</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Dossier personnel</translation>
    </message>
    <message>
        <source>Local Disk</source>
        <translation>Disque local</translation>
    </message>
    <message>
        <source>Removable Disk</source>
        <translation>Disque amovible</translation>
    </message>
    <message>
        <source>CD Drive</source>
        <translation>Lecteur CD</translation>
    </message>
    <message>
        <source>Network Drive</source>
        <translation>Lecteur réseau</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Téléchargements</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::MainWindow</name>
    <message>
        <source>These files of the last batch could not be given their old names again:</source>
        <translation>Ces fichiers du dernier lot n&apos;ont pas pu retrouver leur ancien nom :</translation>
    </message>
    <message>
        <source>These files of the interrupted batch could not be given their old names again:</source>
        <translation>Ces fichiers du lot interrompu n&apos;ont pas pu retrouver leur ancien nom :</translation>
    </message>
    <message>
        <source>Folder path</source>
        <translation>Chemin du dossier</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Extension:</source>
        <translation>Extension :</translation>
    </message>
    <message>
        <source>Mask:</source>
        <translation>Masque :</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Ordre :</translation>
    </message>
    <message>
        <source>Start by:</source>
        <translation>Commencer à :</translation>
    </message>
    <message>
        <source>Example:</source>
        <translation>Exemple :</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Alphabetical</source>
        <translation>Alphabétique</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Date de prise de vue</translation>
    </message>
    <message>
        <source>Alphabetical, numbers by value</source>
        <translation>Alphabétique, nombres par valeur</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>Extension</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Masque</translation>
    </message>
    <message>
        <source>&amp;Show Directory Listing</source>
        <translation>&amp;Afficher le contenu du dossier</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>Invert order</source>
        <translation>Inverser l&apos;ordre</translation>
    </message>
    <message>
        <source>Beep when ready</source>
        <translation>Bip une fois terminé</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Défaire</translation>
    </message>
    <message>
        <source>Files and their new names</source>
        <translation>Fichiers et leurs nouveaux noms</translation>
    </message>
    <message>
        <source>&amp;Add Leading Numbers</source>
        <translation>A&amp;jouter les numéros en tête</translation>
    </message>
    <message>
        <source>&amp;Remove Leading Numbers...</source>
        <translation>&amp;Retirer les numéros en tête...</translation>
    </message>
    <message>
        <source>Open Error List</source>
        <translation>Ouvrir la liste des erreurs</translation>
    </message>
    <message>
        <source>Undo Last Batch</source>
        <translation>Défaire le dernier lot</translation>
    </message>
    <message>
        <source>Undo Last Batch (%1)</source>
        <translation>Défaire le dernier lot (%1)</translation>
    </message>
    <message>
        <source>Error setting path: &quot;%1&quot;</source>
        <translation>Erreur lors du choix du chemin : « %1 »</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder</source>
        <translation>« %1 » n&apos;est pas un dossier</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist</source>
        <translation>Le dossier « %1 » n&apos;existe pas</translation>
    </message>
    <message>
        <source>Quillomate %1 - Leading numbers for your files</source>
        <translation>Quillomate %1 - Des numéros en tête pour vos fichiers</translation>
    </message>
    <message>
        <source>English version</source>
        <translation>Version française</translation>
    </message>
    <message>
        <source>Contact: see the README of the program</source>
        <translation>Contact : voir le README du programme</translation>
    </message>
    <message>
        <source>Homepage: see the README of the program</source>
        <translation>Site web : voir le README du programme</translation>
    </message>
    <message>
        <source>Any constructive feedback is welcome!</source>
        <translation>Toute remarque constructive est la bienvenue !</translation>
    </message>
    <message>
        <source>WARNING: If two or more files have the same modified date and time, they will be sorted (among others) alphabetically (of course, to the position they belong to). Windows Explorer acts in this case so that the files with the same date will be sorted by creation date.</source>
        <translation>ATTENTION : si plusieurs fichiers ont la même date et la même heure de modification, ils sont triés (parmi les autres) par ordre alphabétique (à la place qui leur revient, bien sûr). Dans ce cas, l&apos;Explorateur Windows trie les fichiers de même date par date de création.</translation>
    </message>
    <message>
        <source>Right-click the About-button for showing the error list.</source>
        <translation>Un clic droit sur le bouton À propos affiche la liste des erreurs.</translation>
    </message>
    <message>
        <source>Adding the leading numbers to file names...</source>
        <translation>Ajout des numéros en tête des noms de fichiers...</translation>
    </message>
    <message>
        <source>The leading numbers added to all selected files SUCCESSFULLY!</source>
        <translation>Les numéros en tête ont été ajoutés à tous les fichiers sélectionnés AVEC SUCCÈS !</translation>
    </message>
    <message>
        <source>The last batch had been interrupted; it was taken back: %1</source>
        <translation>Le dernier lot avait été interrompu ; il a été annulé : %1</translation>
    </message>
    <message>
        <source>The last batch was undone: %1</source>
        <translation>Le dernier lot a été défait : %1</translation>
    </message>
    <message>
        <source>A batch on &quot;%1&quot; is running in another program: it is left alone.</source>
        <translation>Un lot sur « %1 » est en cours dans un autre programme : on n&apos;y touche pas.</translation>
    </message>
    <message>
        <source>The journal %1/%2 of an interrupted batch was not used, because %3.</source>
        <translation>Le journal %1/%2 d&apos;un lot interrompu n&apos;a pas été utilisé, car %3.</translation>
    </message>
    <message>
        <source>Quillomate was stopped while it renamed the files of &quot;%1&quot;: %2 of %3 files had been renamed.<byte value="xd"/><byte value="xd"/>Take these renames back? (No keeps them.)</source>
        <translation>Quillomate a été arrêté pendant qu&apos;il renommait les fichiers de « %1 » : %2 fichiers sur %3 avaient été renommés.<byte value="xd"/><byte value="xd"/>Annuler ces renommages ? (Non les conserve.)</translation>
    </message>
    <message>
        <source>The interrupted batch was taken back: %1</source>
        <translation>Le lot interrompu a été annulé : %1</translation>
    </message>
    <message>
        <source>Reading the folder...</source>
        <translation>Lecture du dossier...</translation>
    </message>
    <message>
        <source>Reading when the photos were taken...</source>
        <translation>Lecture des dates de prise de vue...</translation>
    </message>
    <message>
        <source>Reading the dates of the files...</source>
        <translation>Lecture des dates des fichiers...</translation>
    </message>
    <message>
        <source>The folder was not read: click it in the tree to read it.</source>
        <translation>Le dossier n&apos;a pas été lu : cliquez dessus dans l&apos;arborescence pour le lire.</translation>
    </message>
    <message>
        <source>Invalid characters in the mask ( \ / : * ? &quot; &lt; &gt; | )</source>
        <translation>Caractères non valides dans le masque ( \ / : * ? &quot; &lt; &gt; | )</translation>
    </message>
    <message>
        <source>Sorting by date...</source>
        <translation>Tri par date...</translation>
    </message>
    <message>
        <source>This shouldn&apos;t happen. This, that the value of OrderPop.ItemIndex is not equal to 0 or 1. Report to the author.</source>
        <translation>Cela ne devrait pas arriver : la valeur de OrderPop.ItemIndex n&apos;est ni 0 ni 1. Signalez-le à l&apos;auteur.</translation>
    </message>
    <message>
        <source>Welcome to use Quillomate %1 first time!</source>
        <translation>Bienvenue dans Quillomate %1, que vous utilisez pour la première fois !</translation>
    </message>
    <message>
        <source>Replace existing numbers</source>
        <translation>Remplacer les numéros existants</translation>
    </message>
    <message>
        <source>Sorting the names by their numbers...</source>
        <translation>Tri des noms selon leurs numéros...</translation>
    </message>
    <message>
        <source>Photos and videos</source>
        <translation>Photos et vidéos</translation>
    </message>
    <message>
        <source>Own order</source>
        <translation>Ordre personnel</translation>
    </message>
    <message>
        <source>&amp;Keep each shot&apos;s files together</source>
        <translation>&amp;Garder ensemble les fichiers de chaque prise de vue</translation>
    </message>
    <message>
        <source>Keep each shot&apos;s files together</source>
        <translation>Garder ensemble les fichiers de chaque prise de vue</translation>
    </message>
    <message>
        <source>The folder changed after it was read: the batch was planned again from the files as they are now.</source>
        <translation>Le dossier a changé après sa lecture : le lot a été planifié à nouveau d&apos;après les fichiers tels qu&apos;ils sont maintenant.</translation>
    </message>
    <message>
        <source>The last move of rows was taken back; the Undo button undoes the last batch.</source>
        <translation>Le dernier déplacement de lignes a été annulé ; le bouton Défaire défait le dernier lot.</translation>
    </message>
    <message>
        <source>Alt+Up, Alt+Down or dragging moves the selected rows; Ctrl+Z takes a move back.</source>
        <translation>Alt+Haut, Alt+Bas ou un glisser déplace les lignes sélectionnées ; Ctrl+Z défait un déplacement.</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::PlanModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Nouveau nom</translation>
    </message>
    <message>
        <source>The folder cannot be opened.</source>
        <translation>Le dossier ne peut pas être ouvert.</translation>
    </message>
    <message>
        <source>Nothing of the name would be left.</source>
        <translation>Il ne resterait rien du nom.</translation>
    </message>
    <message>
        <source>The new name cannot be used here (it would hide the file, or leave the folder).</source>
        <translation>Le nouveau nom ne peut pas être utilisé ici (il masquerait le fichier ou le sortirait du dossier).</translation>
    </message>
    <message>
        <source>The new name is longer than this folder allows (%1 bytes).</source>
        <translation>Le nouveau nom est plus long que ce dossier ne le permet (%1 octets).</translation>
    </message>
    <message>
        <source>A file with the new name already exists.</source>
        <translation>Un fichier portant le nouveau nom existe déjà.</translation>
    </message>
    <message>
        <source>A folder with the new name already exists.</source>
        <translation>Un dossier portant le nouveau nom existe déjà.</translation>
    </message>
    <message>
        <source>The folder&apos;s names cannot be changed (no permission).</source>
        <translation>Les noms de ce dossier ne peuvent pas être modifiés (pas de permission).</translation>
    </message>
    <message>
        <source>The file is listed twice; an earlier row renames it first.</source>
        <translation>Le fichier figure deux fois ; une ligne précédente le renomme en premier.</translation>
    </message>
    <message>
        <source>Where the number at the start ends cannot be told from the digits after it: the name is left as it is.</source>
        <translation>On ne peut pas savoir où finit le numéro du début, les chiffres qui suivent s&apos;y confondent : le nom reste tel quel.</translation>
    </message>
    <message>
        <source>The new name is longer than this folder allows (%1 characters).</source>
        <translation>Le nouveau nom est plus long que ce dossier ne le permet (%1 caractères).</translation>
    </message>
    <message>
        <source>File %L1 of %L2 of the shot &quot;%3&quot;</source>
        <translation>Fichier %L1 sur %L2 de la prise de vue « %3 »</translation>
    </message>
    <message>
        <source>Another file of its shot cannot be renamed: the shot keeps its names.</source>
        <translation>Un autre fichier de cette prise de vue ne peut pas être renommé : la prise de vue garde ses noms.</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::ProgressStrip</name>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop after the file being renamed (Escape)</source>
        <translation>Arrêter après le fichier en cours de renommage (Échap)</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 files</source>
        <translation>
            <numerusform>%1 fichier sur %2</numerusform>
            <numerusform>%1 fichiers sur %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking at the files...</source>
        <translation>Examen des fichiers...</translation>
    </message>
    <message>
        <source>, %1 a second</source>
        <translation>, %1 par seconde</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>, environ %1 restant</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::Prompts</name>
    <message>
        <source>Out of memory: the folder is too big for the memory this program may use</source>
        <translation>Mémoire insuffisante : le dossier est trop gros pour la mémoire que ce programme peut utiliser</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::RemoveDialog</name>
    <message>
        <source>Remove Leading Numbers...</source>
        <translation>Retirer les numéros en tête...</translation>
    </message>
    <message>
        <source>How long is the leading number used in the files in the directory (including underscore and other additional characters)? In other words: How many leading characters do you want to remove from the filenames?</source>
        <translation>Quelle est la longueur du numéro en tête des fichiers de ce dossier (tiret bas et autres caractères supplémentaires compris) ? Autrement dit : combien de caractères voulez-vous retirer au début des noms de fichiers ?</translation>
    </message>
    <message>
        <source>Leading characters to remove</source>
        <translation>Caractères à retirer au début</translation>
    </message>
    <message>
        <source>characters</source>
        <translation>caractères</translation>
    </message>
    <message>
        <source>NOTE! Giving too big number removes part of your file names at the same time.</source>
        <translation>ATTENTION ! Un nombre trop grand retire en même temps une partie de vos noms de fichiers.</translation>
    </message>
    <message>
        <source>Remove Now!</source>
        <translation>Retirer !</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Only numbers of the mask %1</source>
        <translation>Seulement les numéros du masque %1</translation>
    </message>
    <message>
        <source>Example: %1</source>
        <translation>Exemple : %1</translation>
    </message>
    <message numerus="yes">
        <source>%Ln cannot be renamed</source>
        <translation>
            <numerusform>%Ln ne peut pas être renommé</numerusform>
            <numerusform>%Ln ne peuvent pas être renommés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln without a number of the mask stay as they are</source>
        <translation>
            <numerusform>%Ln sans numéro du masque reste tel quel</numerusform>
            <numerusform>%Ln sans numéro du masque restent tels quels</numerusform>
        </translation>
    </message>
    <message>
        <source>Removing Leading Numbers from Filenames...</source>
        <translation>Retrait des numéros en tête des noms de fichiers...</translation>
    </message>
    <message>
        <source>The leading numbers removed from all selected files SUCCESSFULLY!</source>
        <translation>Les numéros en tête ont été retirés de tous les fichiers sélectionnés AVEC SUCCÈS !</translation>
    </message>
</context>
</TS>
