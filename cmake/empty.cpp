// Keeps a module that has no sources yet a valid target.
