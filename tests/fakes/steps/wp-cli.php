<?php
// Stands in for WP-CLI (a PHP program, run by the PHP interpreter as the build steps do): install it
// as "wp" on PATH (a link). Appends one line to $STEPS_FAKE_LOG: "wp", the PHP memory limit it runs
// under, then its arguments, separated by the unit separator (0x1f).
$fields = array_merge(['wp', 'memory_limit=' . ini_get('memory_limit')], array_slice($argv, 1));
file_put_contents(getenv('STEPS_FAKE_LOG'), implode("\x1f", $fields) . "\n", FILE_APPEND);
exit(0);
