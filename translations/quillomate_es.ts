<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>Batch</name>
    <message>
        <source>Invalid filename:</source>
        <translation>Nombre de archivo no válido:</translation>
    </message>
    <message>
        <source>File with the same name already exists:</source>
        <translation>Ya existe un archivo con el mismo nombre:</translation>
    </message>
    <message>
        <source>Filename too long, %1 chars (max. %2):</source>
        <translation>Nombre de archivo demasiado largo, %1 caracteres (máx. %2):</translation>
    </message>
    <message>
        <source>Filename too long, %1 bytes (max. %2):</source>
        <translation>Nombre de archivo demasiado largo, %1 bytes (máx. %2):</translation>
    </message>
    <message numerus="yes">
        <source>No errors. %n filenames changed.</source>
        <translation>
            <numerusform>Sin errores. %n nombre de archivo cambiado.</numerusform>
            <numerusform>Sin errores. %n nombres de archivo cambiados.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file has its old name again.</source>
        <translation>1 archivo vuelve a tener su nombre anterior.</translation>
    </message>
    <message numerus="yes">
        <source>%n files have their old names again.</source>
        <translation>
            <numerusform>%n archivo vuelve a tener su nombre anterior.</numerusform>
            <numerusform>%n archivos vuelven a tener sus nombres anteriores.</numerusform>
        </translation>
    </message>
    <message>
        <source>1 file was found under neither name; the batch is kept, so that an undo can try again.</source>
        <translation>1 archivo no se encontró con ninguno de sus dos nombres; el lote se conserva para que una nueva anulación pueda intentarlo otra vez.</translation>
    </message>
    <message numerus="yes">
        <source>%n files were found under neither name; the batch is kept, so that an undo can try again.</source>
        <translation>
            <numerusform>%n archivo no se encontró con ninguno de sus dos nombres; el lote se conserva para que una nueva anulación pueda intentarlo otra vez.</numerusform>
            <numerusform>%n archivos no se encontraron con ninguno de sus dos nombres; el lote se conserva para que una nueva anulación pueda intentarlo otra vez.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cancelled: %1 of %n files renamed.</source>
        <translation>
            <numerusform>Cancelado: %1 de %n archivo renombrado.</numerusform>
            <numerusform>Cancelado: %1 de %n archivos renombrados.</numerusform>
        </translation>
    </message>
    <message>
        <source>The number at the start can be read in more than one way, the name is left as it is:</source>
        <translation>El número del principio se puede leer de más de una manera, el nombre se deja como está:</translation>
    </message>
    <message>
        <source>The shot &quot;%1&quot; keeps its names, as &quot;%2&quot; could not be renamed:</source>
        <translation>La toma «%1» conserva sus nombres, ya que «%2» no se pudo renombrar:</translation>
    </message>
    <message>
        <source>Changed since the folder was read, left as it is:</source>
        <translation>Cambiado desde que se leyó la carpeta, se deja como está:</translation>
    </message>
</context>
<context>
    <name>Journal</name>
    <message>
        <source>it cannot be read</source>
        <translation>no se puede leer</translation>
    </message>
    <message>
        <source>its beginning is damaged</source>
        <translation>su comienzo está dañado</translation>
    </message>
    <message>
        <source>it is cut short in its list of files</source>
        <translation>se interrumpe en su lista de archivos</translation>
    </message>
    <message>
        <source>it is cut short before the end of its list of files</source>
        <translation>se interrumpe antes del final de su lista de archivos</translation>
    </message>
    <message>
        <source>its list of files does not match its checksum</source>
        <translation>su lista de archivos no coincide con su suma de comprobación</translation>
    </message>
    <message>
        <source>Changed since the batch, left as it is:</source>
        <translation>Cambiado desde el lote, se deja como está:</translation>
    </message>
    <message>
        <source>Not found under its new name, left as it is:</source>
        <translation>No encontrado con su nombre nuevo, se deja como está:</translation>
    </message>
    <message>
        <source>it is too big to be read</source>
        <translation>es demasiado grande para leerlo</translation>
    </message>
    <message>
        <source>Nothing was renamed: the batch&apos;s journal could not be written, so the batch could not have been taken back (%1)</source>
        <translation>No se ha renombrado nada: no se pudo escribir el registro del lote, así que el lote no se habría podido deshacer (%1)</translation>
    </message>
    <message>
        <source>An empty file the batch may have made is left as it is: &quot;%1&quot;</source>
        <translation>Un archivo vacío que el lote puede haber creado se deja como está: «%1»</translation>
    </message>
    <message>
        <source>The folder %1 is gone or is another folder now: nothing was taken back.</source>
        <translation>La carpeta %1 ya no existe o ahora es otra carpeta: no se ha deshecho nada.</translation>
    </message>
    <message>
        <source>A batch on this folder is running in another program: it can be undone once it has ended.</source>
        <translation>Un lote en esta carpeta se está ejecutando en otro programa: podrá deshacerse cuando haya terminado.</translation>
    </message>
    <message>
        <source>There is no batch to undo in this folder.</source>
        <translation>No hay ningún lote que deshacer en esta carpeta.</translation>
    </message>
    <message>
        <source>The batch&apos;s journal could not be written to its end: until it is undone, the batch counts as interrupted.</source>
        <translation>No se pudo escribir el registro del lote hasta el final: hasta que se deshaga, el lote cuenta como interrumpido.</translation>
    </message>
    <message>
        <source>Nothing was renamed: another batch or undo is running on this folder. Try again when it has ended.</source>
        <translation>No se ha cambiado ningún nombre: otro lote o deshacer está en curso en esta carpeta. Inténtelo de nuevo cuando haya terminado.</translation>
    </message>
    <message>
        <source>The journal of a batch on this folder is damaged (%1): only the files it still lists in full were looked for.</source>
        <translation>El registro de un lote de esta carpeta está dañado (%1): solo se buscaron los archivos que aún enumera completos.</translation>
    </message>
    <message>
        <source>Nothing was renamed: files of the folder were replaced or changed after it was read. Read it again and try once more.</source>
        <translation>No se ha cambiado ningún nombre: se reemplazaron o cambiaron archivos de la carpeta después de leerla. Léala de nuevo e inténtelo otra vez.</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>This directory cannot be read.</source>
        <translation>No se puede leer esta carpeta.</translation>
    </message>
    <message>
        <source>No file with type %1 in this directory.</source>
        <translation>Ningún archivo del tipo %1 en esta carpeta.</translation>
    </message>
    <message numerus="yes">
        <source>%n files( with type %1)</source>
        <translation>
            <numerusform>%n archivo (del tipo %1)</numerusform>
            <numerusform>%n archivos (del tipo %1)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n cannot be renamed</source>
        <translation>
            <numerusform>, %n no se puede renombrar</numerusform>
            <numerusform>, %n no se pueden renombrar</numerusform>
        </translation>
    </message>
    <message>
        <source>1 shot, %1</source>
        <translation>1 toma, %1</translation>
    </message>
    <message numerus="yes">
        <source>%n shots, %1</source>
        <translation>
            <numerusform>%n toma, %1</numerusform>
            <numerusform>%n tomas, %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillomate::SettingsStore</name>
    <message>
        <source>Failed to get data for &apos;%1&apos;</source>
        <translation>No se pudieron leer los datos de «%1»</translation>
    </message>
    <message>
        <source>Invalid data type for &apos;%1&apos;</source>
        <translation>Tipo de datos no válido para «%1»</translation>
    </message>
    <message>
        <source>Failed to create key %1</source>
        <translation>No se pudo crear la clave %1</translation>
    </message>
    <message>
        <source>Failed to set data for &apos;%1&apos;</source>
        <translation>No se pudieron escribir los datos de «%1»</translation>
    </message>
    <message>
        <source>The options were not saved: %1 could not be written in time</source>
        <translation>Las opciones no se guardaron: %1 no se pudo escribir a tiempo</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::ErrorListWindow</name>
    <message>
        <source>Leading numbers could not be added to the following files:</source>
        <translation>No se pudieron añadir números iniciales a los siguientes archivos:</translation>
    </message>
    <message>
        <source>Error list</source>
        <translation>Lista de errores</translation>
    </message>
    <message>
        <source>No Error.
</source>
        <translation>Ningún error.
</translation>
    </message>
    <message>
        <source>Additional Tasks...</source>
        <translation>Más tareas...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Allow Edit</source>
        <translation>Permitir edición</translation>
    </message>
    <message>
        <source>Save To File...</source>
        <translation>Guardar en archivo...</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>No se puede crear el archivo %1</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Error de escritura</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::FolderTreeModel</name>
    <message>
        <source>Desktop</source>
        <translation>Escritorio</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Carpeta personal</translation>
    </message>
    <message>
        <source>Local Disk</source>
        <translation>Disco local</translation>
    </message>
    <message>
        <source>Removable Disk</source>
        <translation>Disco extraíble</translation>
    </message>
    <message>
        <source>CD Drive</source>
        <translation>Unidad de CD</translation>
    </message>
    <message>
        <source>Network Drive</source>
        <translation>Unidad de red</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Descargas</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::MainWindow</name>
    <message>
        <source>These files of the last batch could not be given their old names again:</source>
        <translation>Estos archivos del último lote no pudieron recuperar sus nombres anteriores:</translation>
    </message>
    <message>
        <source>These files of the interrupted batch could not be given their old names again:</source>
        <translation>Estos archivos del lote interrumpido no pudieron recuperar sus nombres anteriores:</translation>
    </message>
    <message>
        <source>Folder path</source>
        <translation>Ruta de la carpeta</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message>
        <source>Extension:</source>
        <translation>Extensión:</translation>
    </message>
    <message>
        <source>Mask:</source>
        <translation>Máscara:</translation>
    </message>
    <message>
        <source>Order:</source>
        <translation>Orden:</translation>
    </message>
    <message>
        <source>Start by:</source>
        <translation>Empezar en:</translation>
    </message>
    <message>
        <source>Example:</source>
        <translation>Ejemplo:</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Alphabetical</source>
        <translation>Alfabético</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Fecha de captura</translation>
    </message>
    <message>
        <source>Alphabetical, numbers by value</source>
        <translation>Alfabético, números por valor</translation>
    </message>
    <message>
        <source>Extension</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Máscara</translation>
    </message>
    <message>
        <source>&amp;Show Directory Listing</source>
        <translation>&amp;Mostrar el contenido de la carpeta</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>A&amp;cerca de</translation>
    </message>
    <message>
        <source>Invert order</source>
        <translation>Invertir el orden</translation>
    </message>
    <message>
        <source>Beep when ready</source>
        <translation>Pitido al terminar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Files and their new names</source>
        <translation>Archivos y sus nombres nuevos</translation>
    </message>
    <message>
        <source>&amp;Add Leading Numbers</source>
        <translation>&amp;Añadir números iniciales</translation>
    </message>
    <message>
        <source>&amp;Remove Leading Numbers...</source>
        <translation>&amp;Quitar números iniciales...</translation>
    </message>
    <message>
        <source>Open Error List</source>
        <translation>Abrir la lista de errores</translation>
    </message>
    <message>
        <source>Undo Last Batch</source>
        <translation>Deshacer el último lote</translation>
    </message>
    <message>
        <source>Undo Last Batch (%1)</source>
        <translation>Deshacer el último lote (%1)</translation>
    </message>
    <message>
        <source>Error setting path: &quot;%1&quot;</source>
        <translation>Error al establecer la ruta: «%1»</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder</source>
        <translation>«%1» no es una carpeta</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; does not exist</source>
        <translation>La carpeta «%1» no existe</translation>
    </message>
    <message>
        <source>Quillomate %1 - Leading numbers for your files</source>
        <translation>Quillomate %1 - Números iniciales para sus archivos</translation>
    </message>
    <message>
        <source>English version</source>
        <translation>Versión en español</translation>
    </message>
    <message>
        <source>Contact: see the README of the program</source>
        <translation>Contacto: véase el README del programa</translation>
    </message>
    <message>
        <source>Homepage: see the README of the program</source>
        <translation>Página web: véase el README del programa</translation>
    </message>
    <message>
        <source>Any constructive feedback is welcome!</source>
        <translation>¡Cualquier comentario constructivo es bienvenido!</translation>
    </message>
    <message>
        <source>WARNING: If two or more files have the same modified date and time, they will be sorted (among others) alphabetically (of course, to the position they belong to). Windows Explorer acts in this case so that the files with the same date will be sorted by creation date.</source>
        <translation>ATENCIÓN: si dos o más archivos tienen la misma fecha y hora de modificación, se ordenan (entre los demás) alfabéticamente (en la posición que les corresponde, claro). En ese caso, el Explorador de Windows ordena los archivos con la misma fecha por fecha de creación.</translation>
    </message>
    <message>
        <source>Right-click the About-button for showing the error list.</source>
        <translation>Haga clic con el botón derecho en el botón Acerca de para ver la lista de errores.</translation>
    </message>
    <message>
        <source>Adding the leading numbers to file names...</source>
        <translation>Añadiendo los números iniciales a los nombres de archivo...</translation>
    </message>
    <message>
        <source>The leading numbers added to all selected files SUCCESSFULLY!</source>
        <translation>¡Los números iniciales se añadieron CORRECTAMENTE a todos los archivos seleccionados!</translation>
    </message>
    <message>
        <source>The last batch had been interrupted; it was taken back: %1</source>
        <translation>El último lote se había interrumpido; se ha deshecho: %1</translation>
    </message>
    <message>
        <source>The last batch was undone: %1</source>
        <translation>Se ha deshecho el último lote: %1</translation>
    </message>
    <message>
        <source>A batch on &quot;%1&quot; is running in another program: it is left alone.</source>
        <translation>Un lote en «%1» se está ejecutando en otro programa: no se toca.</translation>
    </message>
    <message>
        <source>The journal %1/%2 of an interrupted batch was not used, because %3.</source>
        <translation>El registro %1/%2 de un lote interrumpido no se usó porque %3.</translation>
    </message>
    <message>
        <source>Quillomate was stopped while it renamed the files of &quot;%1&quot;: %2 of %3 files had been renamed.<byte value="xd"/><byte value="xd"/>Take these renames back? (No keeps them.)</source>
        <translation>Quillomate se detuvo mientras renombraba los archivos de «%1»: se habían renombrado %2 de %3 archivos.<byte value="xd"/><byte value="xd"/>¿Deshacer estos cambios de nombre? (No los conserva.)</translation>
    </message>
    <message>
        <source>The interrupted batch was taken back: %1</source>
        <translation>Se ha deshecho el lote interrumpido: %1</translation>
    </message>
    <message>
        <source>Reading the folder...</source>
        <translation>Leyendo la carpeta...</translation>
    </message>
    <message>
        <source>Reading when the photos were taken...</source>
        <translation>Leyendo cuándo se tomaron las fotos...</translation>
    </message>
    <message>
        <source>Reading the dates of the files...</source>
        <translation>Leyendo las fechas de los archivos...</translation>
    </message>
    <message>
        <source>The folder was not read: click it in the tree to read it.</source>
        <translation>La carpeta no se ha leído: haga clic en ella en el árbol para leerla.</translation>
    </message>
    <message>
        <source>Invalid characters in the mask ( \ / : * ? &quot; &lt; &gt; | )</source>
        <translation>Caracteres no válidos en la máscara ( \ / : * ? &quot; &lt; &gt; | )</translation>
    </message>
    <message>
        <source>Sorting by date...</source>
        <translation>Ordenando por fecha...</translation>
    </message>
    <message>
        <source>This shouldn&apos;t happen. This, that the value of OrderPop.ItemIndex is not equal to 0 or 1. Report to the author.</source>
        <translation>Esto no debería ocurrir: el valor de OrderPop.ItemIndex no es 0 ni 1. Informe al autor.</translation>
    </message>
    <message>
        <source>Welcome to use Quillomate %1 first time!</source>
        <translation>¡Bienvenido a Quillomate %1, que usa por primera vez!</translation>
    </message>
    <message>
        <source>Replace existing numbers</source>
        <translation>Reemplazar los números existentes</translation>
    </message>
    <message>
        <source>Sorting the names by their numbers...</source>
        <translation>Ordenando los nombres por sus números...</translation>
    </message>
    <message>
        <source>Photos and videos</source>
        <translation>Fotos y vídeos</translation>
    </message>
    <message>
        <source>Own order</source>
        <translation>Orden propio</translation>
    </message>
    <message>
        <source>&amp;Keep each shot&apos;s files together</source>
        <translation>Mantener &amp;juntos los archivos de cada toma</translation>
    </message>
    <message>
        <source>Keep each shot&apos;s files together</source>
        <translation>Mantener juntos los archivos de cada toma</translation>
    </message>
    <message>
        <source>The folder changed after it was read: the batch was planned again from the files as they are now.</source>
        <translation>La carpeta cambió después de leerla: el lote se planificó de nuevo a partir de los archivos tal como están ahora.</translation>
    </message>
    <message>
        <source>The last move of rows was taken back; the Undo button undoes the last batch.</source>
        <translation>Se ha deshecho el último movimiento de filas; el botón Deshacer deshace el último lote.</translation>
    </message>
    <message>
        <source>Alt+Up, Alt+Down or dragging moves the selected rows; Ctrl+Z takes a move back.</source>
        <translation>Alt+Arriba, Alt+Abajo o arrastrar mueve las filas seleccionadas; Ctrl+Z deshace un movimiento.</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::PlanModel</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Nombre nuevo</translation>
    </message>
    <message>
        <source>The folder cannot be opened.</source>
        <translation>No se puede abrir la carpeta.</translation>
    </message>
    <message>
        <source>Nothing of the name would be left.</source>
        <translation>No quedaría nada del nombre.</translation>
    </message>
    <message>
        <source>The new name cannot be used here (it would hide the file, or leave the folder).</source>
        <translation>El nombre nuevo no se puede usar aquí (ocultaría el archivo o lo sacaría de la carpeta).</translation>
    </message>
    <message>
        <source>The new name is longer than this folder allows (%1 bytes).</source>
        <translation>El nombre nuevo es más largo de lo que permite esta carpeta (%1 bytes).</translation>
    </message>
    <message>
        <source>A file with the new name already exists.</source>
        <translation>Ya existe un archivo con el nombre nuevo.</translation>
    </message>
    <message>
        <source>A folder with the new name already exists.</source>
        <translation>Ya existe una carpeta con el nombre nuevo.</translation>
    </message>
    <message>
        <source>The folder&apos;s names cannot be changed (no permission).</source>
        <translation>Los nombres de esta carpeta no se pueden cambiar (sin permiso).</translation>
    </message>
    <message>
        <source>The file is listed twice; an earlier row renames it first.</source>
        <translation>El archivo aparece dos veces; una fila anterior lo renombra primero.</translation>
    </message>
    <message>
        <source>Where the number at the start ends cannot be told from the digits after it: the name is left as it is.</source>
        <translation>No se puede saber dónde termina el número del principio por las cifras que lo siguen: el nombre se deja como está.</translation>
    </message>
    <message>
        <source>The new name is longer than this folder allows (%1 characters).</source>
        <translation>El nuevo nombre es más largo de lo que permite esta carpeta (%1 caracteres).</translation>
    </message>
    <message>
        <source>File %L1 of %L2 of the shot &quot;%3&quot;</source>
        <translation>Archivo %L1 de %L2 de la toma «%3»</translation>
    </message>
    <message>
        <source>Another file of its shot cannot be renamed: the shot keeps its names.</source>
        <translation>Otro archivo de esta toma no se puede renombrar: la toma conserva sus nombres.</translation>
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
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop after the file being renamed (Escape)</source>
        <translation>Detener tras el archivo que se está renombrando (Esc)</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 files</source>
        <translation>
            <numerusform>%1 de %2 archivo</numerusform>
            <numerusform>%1 de %2 archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Looking at the files...</source>
        <translation>Examinando los archivos...</translation>
    </message>
    <message>
        <source>, %1 a second</source>
        <translation>, %1 por segundo</translation>
    </message>
    <message>
        <source>, about %1 left</source>
        <translation>, quedan unos %1</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::Prompts</name>
    <message>
        <source>Out of memory: the folder is too big for the memory this program may use</source>
        <translation>Memoria insuficiente: la carpeta es demasiado grande para la memoria que puede usar este programa</translation>
    </message>
</context>
<context>
    <name>quillomate::ui::RemoveDialog</name>
    <message>
        <source>Remove Leading Numbers...</source>
        <translation>Quitar números iniciales...</translation>
    </message>
    <message>
        <source>How long is the leading number used in the files in the directory (including underscore and other additional characters)? In other words: How many leading characters do you want to remove from the filenames?</source>
        <translation>¿Qué longitud tiene el número inicial de los archivos de esta carpeta (incluidos el guion bajo y otros caracteres adicionales)? Dicho de otro modo: ¿cuántos caracteres iniciales quiere quitar de los nombres de archivo?</translation>
    </message>
    <message>
        <source>Leading characters to remove</source>
        <translation>Caracteres iniciales que quitar</translation>
    </message>
    <message>
        <source>characters</source>
        <translation>caracteres</translation>
    </message>
    <message>
        <source>NOTE! Giving too big number removes part of your file names at the same time.</source>
        <translation>¡ATENCIÓN! Un número demasiado grande quita a la vez parte de sus nombres de archivo.</translation>
    </message>
    <message>
        <source>Remove Now!</source>
        <translation>¡Quitar ya!</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Only numbers of the mask %1</source>
        <translation>Solo números de la máscara %1</translation>
    </message>
    <message>
        <source>Example: %1</source>
        <translation>Ejemplo: %1</translation>
    </message>
    <message numerus="yes">
        <source>%Ln cannot be renamed</source>
        <translation>
            <numerusform>%Ln no se puede renombrar</numerusform>
            <numerusform>%Ln no se pueden renombrar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln without a number of the mask stay as they are</source>
        <translation>
            <numerusform>%Ln sin número de la máscara se queda como está</numerusform>
            <numerusform>%Ln sin número de la máscara se quedan como están</numerusform>
        </translation>
    </message>
    <message>
        <source>Removing Leading Numbers from Filenames...</source>
        <translation>Quitando los números iniciales de los nombres de archivo...</translation>
    </message>
    <message>
        <source>The leading numbers removed from all selected files SUCCESSFULLY!</source>
        <translation>¡Los números iniciales se quitaron CORRECTAMENTE de todos los archivos seleccionados!</translation>
    </message>
</context>
</TS>
