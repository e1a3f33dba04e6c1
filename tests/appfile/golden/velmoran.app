  __________________________________________________________________________  
                                                                              
                                                                              
                                                                              
     .  :  |  :  .  :    .  :  |  :  .  :    .  :  |  :  .  :    .  :  |      
                                                                              
    ::   ::  :::::::  ::       ::   ::   :::::   ::::::     :::    ::   ::    
                                                                              
    ::   ::  ::       ::       ::: :::  ::   ::  ::   ::   :: ::   :::  ::    
                                                                              
    ::   ::  :::::    ::       :: : ::  ::   ::  ::::::   ::   ::  :: : ::    
                                                                              
    .:: ::.  ::       ::       ::   ::  ::   ::  :: ::    :::::::  ::  :::    
                                                                              
      :::    ::       ::       ::   ::  ::   ::  ::  ::   ::   ::  ::   ::    
                                                                              
       :     :::::::  :::::::  ::   ::   :::::   ::   ::  ::   ::  ::   ::    
                                                                              
       .     .......  .......  ..   ..   .....   ..   ..  ..   ..  ..   ..    
                                                                              
  __________________________________________________________________________  
                                                                              
                                                                              
   __        __        __        __        __        __        __        __   
                                                                              
__/  \______/  \______/  \______/  \______/  \______/  \______/  \______/  \__
                                                                              
       __________________________________________________________________     
                                                                              
           v e l m o r a n   s y l p h a d e  a p p - f i l e                 
      \__________________________________________________________________/    
                                                                              
                                                                              
   ,---------------,                                                          
 ,-´ General Info  ´---------------------------------------------------------,
 |                                                                           |
 `---------------------------------------------------------------------------´
                                                                              
    What is your nickname ?
     - plain ascii nick

    In which country do you live ?
     -     

    What languages do you speak ?
     - Deutsch, Français, Español, Ærø

    What is your e-mail address ?
     - someone@example.example

    Where did you first hear about us ? 
     - a flyer that cost 5 €

    You wanna apply as..
     - musician ?

    How long have you done arts / music / whatever ?
     - since 1994, first on a borrowed machine, then on my own one, always with a tracker open

    How many art did you produce per month ?!
     - two tunes

    Your favorite drawing or sound program.
     - the “best” tracker

    You are best at ?
     - bass lines

    You wanna add something ?
     - first line of my text
       and the second one
                                                                              
                    ,----------------------------------------------------,    
 
 |                 `----------------------------------------------------´    |
 |                                                                           |
 |  Along with this application file, please include samples of your work,   |
 |  if you are a coder, artist, or musician.                                 |
 |                                                                           |
 |  E-Mail this application file to apply@velmoran-sylphade.example          |
 |  (All files archived in the *ZIP format)                                  |
 |                                                                           |
 `---------------------------------------------------------------------------´
