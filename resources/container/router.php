<?php
// Tessary router for PHP's built-in web server. It serves the files that exist under the document
// root as they are, and routes every other request to the stack's front controller (Laravel's
// public/index.php, WordPress's index.php), so that clean URLs work.

$documentRoot = getenv('TESSARY_DOCROOT');
if ($documentRoot === false || $documentRoot === '') {
    $documentRoot = '/app';
}
$documentRoot = rtrim($documentRoot, '/');

$frontController = getenv('TESSARY_FRONT_CONTROLLER');
if ($frontController === false || $frontController === '') {
    $frontController = $documentRoot . '/index.php';
}

$requestPath = isset($_SERVER['REQUEST_URI']) ? parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH) : null;
if (!is_string($requestPath) || $requestPath === '') {
    $requestPath = '/';
}
$requestPath = rawurldecode($requestPath);

// Inside means the document root itself or something below it: "/app/public-old" is not inside
// "/app/public".
$root = realpath($documentRoot === '' ? '/' : $documentRoot);
if ($root === false) {
    $root = $documentRoot;
}
$root = rtrim($root, '/');
$resolved = realpath($documentRoot . $requestPath);
$inside = $resolved !== false
    && ($resolved === $root || $root === '' || strncmp($resolved, $root . '/', strlen($root) + 1) === 0);

if ($requestPath !== '/' && $inside && is_file($resolved)) {
    return false;
}
if ($inside && is_dir($resolved) && is_file($resolved . '/index.php')) {
    $frontController = $resolved . '/index.php';
}

$_SERVER['SCRIPT_NAME'] = '/' . basename($frontController);
$_SERVER['SCRIPT_FILENAME'] = $frontController;
$_SERVER['PHP_SELF'] = '/' . basename($frontController);
$_SERVER['DOCUMENT_ROOT'] = $documentRoot;
chdir(dirname($frontController));
require $frontController;
